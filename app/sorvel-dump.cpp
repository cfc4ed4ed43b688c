// Placeholder until the engine's page rendering lands; replaced by the real tool.
#include <cstdio>
int main() {
    std::fputs("sorvel-dump: not built yet\n", stderr);
    return 2;
}
