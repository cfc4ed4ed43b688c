// The pane's rows of plain cells drawn from pictures of their cells, a copy each in place
// of the glyph's blend, pixel for pixel what the text gives.
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "QtTextPane.h"
#include "text/PaneGlyphs.h"

namespace sorvel {

namespace {

// The pixels of ink a picture keeps beside its cell, each side: a glyph reaching further is
// drawn as text.
constexpr int MostSpill = 4;

// A few pixels, a cell's line: copied inline, a call each would cost more than the copy.
void CopyPixels(QRgb* to, const QRgb* from, int count) {
    for (; count >= 8; count -= 8, to += 8, from += 8) std::memcpy(to, from, 8 * sizeof(QRgb));
    if (count >= 4) {
        std::memcpy(to, from, 4 * sizeof(QRgb));
        count -= 4, to += 4, from += 4;
    }
    if (count >= 2) {
        std::memcpy(to, from, 2 * sizeof(QRgb));
        count -= 2, to += 2, from += 2;
    }
    if (count == 1) *to = *from;
}

}  // namespace

void QtTextPane::SetCellImages(bool on) {
    cellImagesOn_ = on;
    viewport()->update();
}

// A row of plain cells side by side, none selected, drawn as copies of each cell's pixels
// (its background and glyph), each in the whole pixels from its left edge to the next one's,
// with the band's background beside them. A glyph whose ink reaches a few pixels into a
// neighbour that has no ink there has those pixels written too: only that glyph covers them,
// so they are what the text gives. A glyph that reaches further, or into a neighbour's ink, is
// drawn as text over its filled cell once the copies are made, and so is every later cell it
// reaches into, in the text's order: each pixel then takes the blends the text would give it.
// False, having drawn nothing: the row holds a cell that is not plain, or a glyph the font
// lacks.
bool QtTextPane::DrawRowFromCellImages(QPainter& painter, const std::u32string& text,
                                       const std::vector<PaneCell>& cells, int y,
                                       const QRect& needed, TextCells& later) {
    if (!CellImagesReady() || cellTrust_ != CellTrust::Shown) return false;
    PlacedCells placed;
    double left = 0;
    if (!PlaceRowCells(text, cells, placed, left)) return false;
    const int width = viewport()->width();
    const RowCanvas canvas = RowCanvasAt(painter, y, placed);
    if (canvas.direct != nullptr) {
        CopyRowCells(canvas, placed);
    } else {
        // Put together in the row's image only as far as the part painted needs (a caret's
        // column, say): the cells over it, and those whose spills may reach it.
        const int from = std::clamp(needed.left(), 0, width);
        const int to = std::clamp(needed.right() + 1, from, width);
        const auto reach = [](const PlacedCell& cell) {
            return std::pair(cell.place->Edge - MostSpill,
                             cell.place->Edge + cell.place->Span + MostSpill);
        };
        qsizetype first = 0, last = placed.size() - 1;
        while (first < last && reach(placed[first]).second <= from) ++first;
        while (last > first && reach(placed[last]).first >= to) --last;
        PlacedCells part;
        part.append(placed.constData() + first, last - first + 1);
        CopyRowCells(canvas, part);
        painter.drawImage(QPoint(from, y), rowImage_, QRect(from, 0, to - from, rowHeight_));
    }
    // The cells drawn as text, in one run that leaves out the others: each glyph where the
    // row's run would put it, and in its order, so that the blends are the same. Glyphs that
    // stay in the band go with the paint's other rows' after them, as no row reaches another.
    bool inBand = true;
    for (const PlacedCell& cell : placed) inBand = inBand && (!cell.asText || cell.picture->inBand);
    TextCells own;
    TextCells& run = inBand ? later : own;
    for (qsizetype k = 0; k < placed.size(); ++k)
        if (placed[k].asText) {
            run.indexes.push_back(placed[k].picture->glyphIndex);
            run.positions.push_back(
                QPointF(left + static_cast<double>(k) * charWidth_, y + ascent_));
        }
    DrawTextCells(painter, own);
    return true;
}

void QtTextPane::DrawTextCells(QPainter& painter, TextCells& cells) const {
    if (cells.indexes.isEmpty()) return;
    painter.setPen(palette().color(QPalette::Text));
    QGlyphRun run;
    run.setRawFont(rawFont_);
    run.setRawData(cells.indexes.constData(), cells.positions.constData(),
                   static_cast<int>(cells.indexes.size()));
    painter.drawGlyphRun(QPointF(0, 0), run);
    cells.indexes.clear();
    cells.positions.clear();
}

// Pictures for the pane's colours, when they can stand for the text: one cell's is its own
// pixels only over a solid, opaque background, and at a scale of 1.
bool QtTextPane::CellImagesReady() {
    if (!cellImagesOn_ || devicePixelRatioF() != 1.0) return false;
    const QPalette& colours = palette();
    if (colours.brush(QPalette::Base).style() != Qt::SolidPattern) return false;
    const QRgb ink = colours.color(QPalette::Text).rgba();
    const QRgb base = colours.color(QPalette::Base).rgba();
    if (qAlpha(ink) != 255 || qAlpha(base) != 255) return false;
    if (ink != cellText_ || base != cellBase_) {
        ClearCellImages();
        cellTrust_ = CellTrust::Unknown;
        cellsCompared_ = 0;
        cellText_ = ink;
        cellBase_ = base;
    }
    if (cellPictures_.size() >= 8192) ClearCellImages();  // never while a row holds some
    return true;
}

// A row drawn as text, just painted, against the same row put together from pictures: the
// pictures are drawn on an image, where the font may blend otherwise than on the window
// (for one, it keeps sub-pixel colours for a window). Cells with two neighbours each side
// drawn from pictures are compared; once enough have been, over one row or more, the pictures
// are taken, until the font or the colours change.
void QtTextPane::CheckCellImages(QPainter& painter, const std::u32string& text,
                                 const std::vector<PaneCell>& cells, int y) {
    // A row needs five cells for one to have two neighbours each side.
    if (cells.size() < 5 || !CellImagesReady() || cellTrust_ != CellTrust::Unknown) return;
    PlacedCells placed;
    double left = 0;
    if (!PlaceRowCells(text, cells, placed, left)) return;
    const RowCanvas shown = RowCanvasAt(painter, y, placed);
    if (shown.direct == nullptr) return;  // what the text gave cannot be read here
    const RowCanvas composed = RowImageCanvas();
    CopyRowCells(composed, placed);
    for (qsizetype k = 2; k + 2 < placed.size(); ++k) {
        bool pictured = true;
        for (qsizetype m = k - 2; m <= k + 2; ++m) pictured = pictured && !placed[m].asText;
        if (!pictured) continue;
        const int edge = placed[k].place->Edge;
        for (int line = 0; line < rowHeight_; ++line)
            if (!std::equal(composed.Line(line) + edge,
                            composed.Line(line) + edge + placed[k].place->Span,
                            shown.Line(line) + edge)) {
                cellTrust_ = CellTrust::Refused;
                return;
            }
        ++cellsCompared_;
    }
    if (cellsCompared_ >= 8) cellTrust_ = CellTrust::Shown;
}

// The row's cells in sight with their places and pictures, and where the first one's glyph
// stands, as the text's run would set them: glyph k at the run's left edge plus k cells. The
// cells the text's order needs drawn as text are marked so.
bool QtTextPane::PlaceRowCells(const std::u32string& text, const std::vector<PaneCell>& cells,
                               PlacedCells& placed, double& left) {
    const int width = viewport()->width();
    const auto xOf = [&](std::int64_t column) {
        return RowX() + static_cast<double>(column) * charWidth_;
    };
    std::size_t first = 0, end = cells.size();
    while (first < end && xOf(cells[first].Column + cells[first].Width) < 0) ++first;
    while (end > first && xOf(cells[end - 1].Column) > width) --end;
    if (first == end) return false;
    left = xOf(cells[first].Column);
    if (left != cellsLeft_) {
        cellPlacesAt_.clear();
        cellsLeft_ = left;
    }
    // All places first: the cells hold pointers to them.
    while (cellPlacesAt_.size() < end - first) {
        const double x = left + static_cast<double>(cellPlacesAt_.size()) * charWidth_;
        const int edge = static_cast<int>(std::floor(x));
        const int span = static_cast<int>(std::floor(x + charWidth_)) - edge;
        cellPlacesAt_.push_back({x, edge, span, CellPlaceOf(x - edge, span)});
    }
    for (std::size_t k = first; k < end; ++k) {
        const PaneCell& cell = cells[k];
        // (Whether the font has the glyph, the picture tells.)
        if (cell.Width != 1 || cell.End != cell.Start + 1 || cell.RightToLeft ||
            text[static_cast<std::size_t>(cell.Start)] == '\t' ||
            (k > first && cell.Column != cells[k - 1].Column + 1))
            return false;
        const char32_t glyph = PaneGlyphOf(text[static_cast<std::size_t>(cell.Start)]);
        if (!PlainGlyph(glyph)) return false;
        const CellPicture* picture =
            CellImage(static_cast<char16_t>(glyph), cellPlacesAt_[k - first]);
        if (picture == nullptr) return false;
        placed.push_back({picture, &cellPlacesAt_[k - first], picture->pixels == nullptr});
    }
    // What the band cuts off is drawn as text, which it clips: a cell in part out of it, and
    // a cell whose spill leaves it.
    for (PlacedCell& cell : placed) {
        const int edge = cell.place->Edge;
        if (edge - cell.picture->spillLeft < 0 ||
            edge + cell.place->Span + cell.picture->spillRight > width)
            cell.asText = true;
    }
    MarkCellsDrawnAsText(placed);
    return true;
}

// Which cells are drawn as text, so that every pixel gets the blends of the text's order:
// a cell whose spill meets a neighbour's ink or spill, with that neighbour; a later cell a
// glyph drawn as text reaches into (its copy would lie under that glyph, not over it); a cell
// that spills into an earlier one drawn as text (it would lie under that one's glyph).
void QtTextPane::MarkCellsDrawnAsText(PlacedCells& placed) {
    const auto columns = [](int count) {
        return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
    };
    const qsizetype count = placed.size();
    for (qsizetype k = 0; k + 1 < count; ++k) {
        PlacedCell& one = placed[k];
        PlacedCell& next = placed[k + 1];
        const CellPicture& a = *one.picture;
        const CellPicture& b = *next.picture;
        if (one.asText || next.asText) continue;
        if (a.spillRight > b.span || b.spillLeft > a.span) {
            one.asText = next.asText = true;
            continue;
        }
        const std::uint64_t intoNext = columns(a.spillRight);
        const std::uint64_t intoOne = columns(b.spillLeft) << (a.span - b.spillLeft);
        // The next cell's right neighbour may spill into it too.
        const CellPicture* after =
            k + 2 < count && !placed[k + 2].asText ? placed[k + 2].picture : nullptr;
        const std::uint64_t fromAfter = after != nullptr && after->spillLeft <= b.span
                                            ? columns(after->spillLeft)
                                                  << (b.span - after->spillLeft)
                                            : 0;
        if ((intoNext & b.inkColumns) != 0 || (intoOne & a.inkColumns) != 0 ||
            (intoNext & fromAfter) != 0)
            one.asText = next.asText = true;
    }
    for (bool changed = true; changed;) {
        changed = false;
        int reach = std::numeric_limits<int>::min();
        for (qsizetype k = 0; k < count; ++k) {
            PlacedCell& cell = placed[k];
            const bool before = cell.asText;
            if (cell.place->Edge < reach) cell.asText = true;
            if (k > 0 && placed[k - 1].asText && cell.picture->spillLeft > 0) cell.asText = true;
            if (cell.asText) reach = std::max(reach, cell.place->Edge + cell.picture->inkRight);
            changed |= cell.asText != before;
        }
    }
}

// Straight into the window's pixels when the paint covers the band there as far right as the
// row writes; otherwise into an image of the band, drawn as one inside the clip.
QtTextPane::RowCanvas QtTextPane::RowCanvasAt(QPainter& painter, int y, const PlacedCells& placed) {
    const int width = viewport()->width();
    // How far right the row writes: its last cell, and that cell's spill.
    const int reach = placed.back().place->Edge + placed.back().place->Span + MostSpill;
    QPaintEngine* engine = painter.paintEngine();
    if (engine != nullptr && engine->paintDevice() != nullptr &&
        engine->paintDevice()->devType() == QInternal::Image) {
        auto* image = static_cast<QImage*>(engine->paintDevice());
        const QTransform& transform = painter.deviceTransform();
        const QPoint shift(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
        const QImage::Format format = image->format();
        // The band as far as the paint covers it: a row painted only as far as it reaches.
        const QRegion clip =
            engine->systemClip() & QRect(0, y, width, rowHeight_).translated(shift);
        const int covered = std::min(width, clip.boundingRect().right() + 1 - shift.x());
        const QRect there = QRect(0, y, covered, rowHeight_).translated(shift);
        if ((format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
             format == QImage::Format_ARGB32_Premultiplied) &&
            transform.type() == QTransform::TxTranslate && transform.dx() == shift.x() &&
            transform.dy() == shift.y() && image->devicePixelRatio() == 1.0 &&
            painter.opacity() == 1.0 &&
            painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
            covered >= std::min(reach, width) && image->rect().contains(there) && !clip.isEmpty() &&
            (QRegion(there) - clip).isEmpty()) {
            const auto stride = static_cast<std::size_t>(image->bytesPerLine()) / sizeof(QRgb);
            return {reinterpret_cast<QRgb*>(image->bits()) +
                        static_cast<std::size_t>(there.y()) * stride + there.x(),
                    stride, image, covered};
        }
    }
    return RowImageCanvas();
}

QtTextPane::RowCanvas QtTextPane::RowImageCanvas() {
    if (rowImage_.width() != viewport()->width() || rowImage_.height() != rowHeight_)
        rowImage_ = QImage(viewport()->width(), rowHeight_, QImage::Format_RGB32);
    return {reinterpret_cast<QRgb*>(rowImage_.bits()),
            static_cast<std::size_t>(rowImage_.bytesPerLine()) / sizeof(QRgb), nullptr,
            rowImage_.width()};
}

// The band's background beside the cells, the cells' pictures (those drawn as text filled),
// then the spills, over the background or over a cell drawn as text, which comes after them.
void QtTextPane::CopyRowCells(const RowCanvas& canvas, const PlacedCells& placed) const {
    const int width = canvas.width;
    const QRgb base = cellBase_ | 0xff000000u;
    // Only cells drawn as text reach out of the band; what of them lies there is not written.
    const int from = std::clamp(placed.front().place->Edge, 0, width);
    const int right =
        std::clamp(placed.back().place->Edge + placed.back().place->Span, from, width);
    const int stride = CellStride();
    // The band's lines asked for at once, and the pictures: a cell's copy touches a line each,
    // which one at a time would wait for memory a line after another.
    for (int line = 0; line < rowHeight_; ++line)
        for (int x = 0; x < width; x += 16) __builtin_prefetch(canvas.Line(line) + x, 1);
    for (const PlacedCell& cell : placed)
        if (const QRgb* pixels = cell.picture->pixels)
            for (int i = 0; i < stride * rowHeight_; i += 16) __builtin_prefetch(pixels + i);
    for (int line = 0; line < rowHeight_; ++line) {
        QRgb* to = canvas.Line(line);
        std::fill(to, to + from, base);
        std::fill(to + right, to + width, base);
    }
    // Cell by cell from the left, each picture read in one sweep: a whole stride moved at a
    // time, whose overrun the next cell covers; the cells near the end exactly.
    for (const PlacedCell& cell : placed) {
        const int x = cell.place->Edge;
        const int span = cell.place->Span;
        const QRgb* pixels = cell.picture->pixels;
        const int fillFrom = std::clamp(x, 0, width), fillTo = std::clamp(x + span, 0, width);
        for (int line = 0; line < rowHeight_; ++line) {
            QRgb* const start = canvas.Line(line);
            if (cell.asText)
                std::fill(start + fillFrom, start + fillTo, base);
            else if (x + stride <= right && stride == 8)
                std::memcpy(start + x, pixels + line * 8, 8 * sizeof(QRgb));
            else
                CopyPixels(start + x, pixels + line * stride, span);
        }
    }
    for (const PlacedCell& cell : placed) {
        const CellPicture& picture = *cell.picture;
        const int sides = picture.spillLeft + picture.spillRight;
        if (cell.asText || sides == 0) continue;
        const int x = cell.place->Edge;
        for (int line = 0; line < rowHeight_; ++line) {
            QRgb* to = canvas.Line(line);
            const QRgb* spill = picture.spills + line * sides;
            for (int i = 0; i < picture.spillLeft; ++i)
                if (spill[i] != base) to[x - picture.spillLeft + i] = spill[i];
            for (int i = 0; i < picture.spillRight; ++i)
                if (spill[picture.spillLeft + i] != base)
                    to[x + picture.span + i] = spill[picture.spillLeft + i];
        }
    }
}

// The colours changed, or the pictures grew many: each is drawn again when met.
void QtTextPane::ClearCellImages() {
    cellPainter_.reset();
    cellPlacesAt_.clear();
    cellsLeft_ = std::numeric_limits<double>::quiet_NaN();
    cellPlaceOf_.clear();
    cellPlaces_.clear();
    cellPictures_.clear();
    cellPixelBlocks_.clear();
    cellPixelsUsed_ = 0;
}

int QtTextPane::CellPlaceOf(double phase, int span) {
    // The font takes a place to the 64th below it.
    const auto sixtyFourths = static_cast<int>(std::floor(phase * 64));
    if (span <= 0 || span > 255 || sixtyFourths < 0 || sixtyFourths > 64) return -1;
    if (cellPhaseClass_.empty()) FindPhaseClasses();
    const int phaseClass = cellPhaseClass_[static_cast<std::size_t>(sixtyFourths)];
    if (cellPlaceOf_.empty()) cellPlaceOf_.assign(65 * 256, -1);
    std::int16_t& place = cellPlaceOf_[static_cast<std::size_t>(phaseClass * 256 + span)];
    if (place < 0) {
        place = static_cast<std::int16_t>(cellPlaces_.size());
        cellPlaces_.emplace_back(0x0590 + 0x0C00, nullptr);
    }
    return place;
}

// The font sets a glyph at a few places within a pixel, not at every 64th: the phases that
// set two glyphs in the same pixels make one class, and a class's pictures serve them all.
void QtTextPane::FindPhaseClasses() {
    cellPhaseClass_.assign(65, 0);
    std::vector<QImage> drawn;  // by phase, both glyphs side by side
    for (int k = 0; k <= 64; ++k) {
        QPainter& painter = CellPainter();
        painter.fillRect(cellCanvas_.rect(), Qt::white);
        painter.setPen(Qt::black);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const int pad = CellPad();
        DrawPlainRun(painter, QPointF(pad + k / 64.0, ascent_), QStringLiteral("0"));
        DrawPlainRun(painter, QPointF(3 * pad + k / 64.0, ascent_), QStringLiteral("W"));
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        drawn.push_back(cellCanvas_.copy());
        int same = k;
        for (int j = 0; j < k && same == k; ++j)
            if (drawn[static_cast<std::size_t>(j)] == drawn.back()) same = j;
        cellPhaseClass_[static_cast<std::size_t>(k)] =
            cellPhaseClass_[static_cast<std::size_t>(same)];
        if (same == k) cellPhaseClass_[static_cast<std::size_t>(k)] = k;
    }
}

int QtTextPane::CellPad() const { return 2 * static_cast<int>(std::ceil(charWidth_)) + 4; }

// A picture's line, in pixels: the widest cell, rounded up to whole moves of 8.
int QtTextPane::CellStride() const {
    // A cell spans floor(x + width) - floor(x) pixels: at most the width taken up.
    return (static_cast<int>(std::ceil(charWidth_)) + 7) / 8 * 8;
}

// One canvas and its painter for every picture: a painter begun for each would cost more
// than the picture. Room for a cell and its pad each side, twice.
QPainter& QtTextPane::CellPainter() {
    const int width = 4 * CellPad() + static_cast<int>(std::ceil(charWidth_)) + 2;
    if (cellCanvas_.width() != width || cellCanvas_.height() != rowHeight_) {
        cellPainter_.reset();
        cellCanvas_ = QImage(width, rowHeight_, QImage::Format_RGB32);
    }
    if (!cellPainter_) {
        cellPainter_ = std::make_unique<QPainter>(&cellCanvas_);
        cellPainter_->setCompositionMode(QPainter::CompositionMode_Source);
    }
    return *cellPainter_;
}

// The cell drawn as the text draws it: its background filled, the glyph at its place in the
// first pixel, on a canvas a few cells wider so as to see where its ink reaches. Null: the
// font lacks the glyph.
const QtTextPane::CellPicture* QtTextPane::CellImage(char16_t glyph, const CellPlace& at) {
    // A plain glyph's slot: those below Hebrew, then General Punctuation to Glagolitic.
    const int slot = glyph < 0x0590 ? glyph : glyph - 0x2000 + 0x0590;
    if (at.Place < 0 || slot < 0 || slot >= 0x0590 + 0x0C00) return nullptr;
    const CellPicture*& known =
        cellPlaces_[static_cast<std::size_t>(at.Place)][static_cast<std::size_t>(slot)];
    if (known != nullptr) return known->span > 0 ? known : nullptr;
    const int span = at.Span;
    const double phase = at.X - at.Edge;
    CellPicture& stored = cellPictures_.emplace_back();
    known = &stored;
    quint32 glyphIndex = 0;
    int count = 1;
    const QChar character(glyph);
    if (!rawFont_.isValid() || !rawFont_.glyphIndexesForChars(&character, 1, &glyphIndex, &count) ||
        count != 1 || glyphIndex == 0)
        return nullptr;
    const int pad = CellPad();
    QPainter& painter = CellPainter();
    const QImage& canvas = cellCanvas_;
    const int width = canvas.width(), height = canvas.height();
    const QRgb base = cellBase_ | 0xff000000u;
    painter.fillRect(canvas.rect(), QColor::fromRgba(cellBase_));
    painter.setPen(QColor::fromRgba(cellText_));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    DrawPlainRun(painter, QPointF(pad + phase, ascent_), QString(character));
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    int inkLeft = width, inkRight = 0;  // the columns the glyph's ink covers
    for (int row = 0; row < height; ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(row));
        for (int x = 0; x < width; ++x)
            if (line[x] != base) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x + 1);
            }
    }
    if (inkRight == 0) inkLeft = inkRight = pad;  // no ink
    stored.span = span;
    stored.glyphIndex = glyphIndex;
    const QRectF ink = rawFont_.boundingRect(glyphIndex);
    stored.inBand = ascent_ + ink.top() >= 1 && ascent_ + ink.bottom() <= rowHeight_ - 1;
    stored.inkRight = inkRight - pad;
    // Ink at the canvas's edge may go further than the canvas shows.
    if (inkLeft == 0 || inkRight == width) stored.inkRight = 1 << 20;
    const int spillLeft = std::max(0, pad - inkLeft),
              spillRight = std::max(0, inkRight - pad - span);
    if (stored.inkRight < (1 << 20) && span < 64 && spillLeft <= MostSpill &&
        spillRight <= MostSpill) {
        // Each line a whole stride, what lies past the cell the next cell's ink or the
        // background: a copy of a whole stride is then one move, the next cell's copy
        // covering the rest.
        const int stride = CellStride();
        QRgb* pixels = CellPixels(stride * height);
        const int sides = spillLeft + spillRight;
        QRgb* spills = sides > 0 ? CellPixels(sides * height) : nullptr;
        for (int row = 0; row < height; ++row) {
            const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(row));
            std::memcpy(pixels + row * stride, line + pad,
                        static_cast<std::size_t>(stride) * sizeof(QRgb));
            for (int x = 0; x < span; ++x)
                if (line[pad + x] != base) stored.inkColumns |= std::uint64_t{1} << x;
            if (sides > 0) {
                std::memcpy(spills + row * sides, line + pad - spillLeft,
                            static_cast<std::size_t>(spillLeft) * sizeof(QRgb));
                std::memcpy(spills + row * sides + spillLeft, line + pad + span,
                            static_cast<std::size_t>(spillRight) * sizeof(QRgb));
            }
        }
        stored.pixels = pixels;
        stored.spills = spills;
        stored.spillLeft = spillLeft;
        stored.spillRight = spillRight;
    }
    return &stored;
}

// Pictures' pixels side by side in large blocks, so that a row's copies read from few pages.
QRgb* QtTextPane::CellPixels(int count) {
    constexpr std::size_t Block = 1 << 16;
    const auto wanted = static_cast<std::size_t>(count);
    if (cellPixelBlocks_.empty() || cellPixelsUsed_ + wanted > Block) {
        cellPixelBlocks_.push_back(std::make_unique<QRgb[]>(std::max(Block, wanted)));
        cellPixelsUsed_ = 0;
    }
    QRgb* pixels = cellPixelBlocks_.back().get() + cellPixelsUsed_;
    cellPixelsUsed_ += wanted;
    return pixels;
}

}  // namespace sorvel
