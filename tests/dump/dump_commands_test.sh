#!/bin/sh
# sorvel-dump's go-to: the bar position the window's go-to command sets for an address, or
# its refusal on standard error with exit 1.
# shellcheck source=tests/dump/common.sh
. "$(dirname "$0")/common.sh"

f=$dir/big.bin
truncate -s 128000 "$f"   # 8000 rows; the bar's Max is 7979
check 0 0 "" --goto 0 "$f"
check 0 4660 "" --goto 1234F "$f"
check 0 4660 "" --goto 0x1234f "$f"
check 0 100 "" --goto "#1600" "$f"
check 0 4000 "" --goto 50% "$f"
check 0 7979 "" --goto 1F3FF "$f"          # the last byte: the bar's end
check 1 "" "Адрес за концом файла: последний байт 0001F3FF" --goto 1F400 "$f"
check 1 "" "Адрес не может быть отрицательным" --goto -1 "$f"
check 1 "" "Введите адрес*" --goto "" "$f"
check 1 "" "Не шестнадцатеричное число*" --goto 12G "$f"
check 2 "" "*--goto goes with*" --goto 0 --find x "$f"
echo ok
