// SPDX-License-Identifier: GPL-3.0-or-later
// Build step: renders the program's SVG icon into the PNG sizes of the hicolor icon theme.
//   belvane_render_icon ICON.svg OUTPUT.png SIZE
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>

// Checks the arguments, loads the SVG, paints it onto a square transparent image and saves that,
// exiting with 2 for bad arguments and 1 when reading or writing fails.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ICON.svg OUTPUT.png SIZE\n", argv[0]);
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);
    bool isNumber = false;
    // The whole argument must parse, so "48px" clears isNumber just as "abc" does.
    const int size = QString::fromLatin1(argv[3]).toInt(&isNumber);
    if (!isNumber || size < 1 || size > 4096) {
        std::fprintf(stderr, "%s: not a size in pixels: %s\n", argv[0], argv[3]);
        return 2;
    }

    QSvgRenderer renderer(source);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: cannot read the SVG file %s\n", argv[0], argv[1]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which would show through wherever the drawing
    // leaves gaps.
    image.fill(Qt::transparent);
    {
        // The inner scope destroys the painter, ending painting before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter);
    }
    // Naming the format keeps the output PNG whatever the target's suffix.
    if (!image.save(target, "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
