// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AppIcon.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <map>

namespace {
struct PrerenderedIcon {
    int size;
    const quint32* pixels;
};

// kPrerenderedIcons: the SVG's premultiplied ARGB pixels at the window icon's sizes.
#include "ui/AppIconPixels.inc"

constexpr char kSvgPath[] = ":/belvane/belvane.svg";

// Answers as the SVG icon engine answers; the SVG is loaded only for what was not rendered ahead.
class AppIconEngine final : public QIconEngine {
public:
    AppIconEngine() = default;
    AppIconEngine(const AppIconEngine& other) = default;

    QIconEngine* clone() const override { return new AppIconEngine(*this); }
    QString key() const override { return QStringLiteral("belvane"); }
    bool isNull() override { return false; }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (mode == QIcon::Normal && state == QIcon::Off && size.width() == size.height()) {
            if (const auto it = prerendered.find(size.width()); it != prerendered.end())
                return it->second;
            for (const PrerenderedIcon& icon : kPrerenderedIcons) {
                if (icon.size == size.width()) {
                    const QImage image(reinterpret_cast<const uchar*>(icon.pixels), icon.size, icon.size,
                        QImage::Format_ARGB32_Premultiplied);
                    return prerendered[icon.size] = QPixmap::fromImage(image);
                }
            }
        }
        if (svg.isNull())
            svg = QIcon(QString::fromLatin1(kSvgPath));
        // Ratio 1: the engine's own answer for exactly these pixels, as this engine gives its own.
        return svg.pixmap(size, 1.0, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap image = pixmap(size, mode, state);
        return image.isNull() ? QSize() : image.size();
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        QSize pixmapSize = rect.size();
        if (painter->device())
            pixmapSize *= painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(pixmapSize, mode, state));
    }

private:
    QIcon svg;
    std::map<int, QPixmap> prerendered;
};
}

static void InitIconResources()
{
    Q_INIT_RESOURCE(belvane);
}

QIcon AppIcon()
{
    InitIconResources();
    return QIcon(new AppIconEngine);
}

QIcon RingingAppIcon()
{
    const QIcon plain = AppIcon();
    QIcon ringing;
    for (const PrerenderedIcon& size : kPrerenderedIcons) {
        QPixmap picture = plain.pixmap(size.size, size.size);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // A red dot in the top right corner, ringed in white so it stands out on any panel.
        const qreal diameter = size.size * 0.5;
        const QRectF dot(size.size - diameter, 0, diameter, diameter);
        painter.setPen(QPen(Qt::white, qMax(1.0, size.size / 16.0)));
        painter.setBrush(QColor(0xd0, 0x10, 0x10));
        painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.end();
        ringing.addPixmap(picture);
    }
    return ringing;
}
