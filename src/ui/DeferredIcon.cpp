// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DeferredIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <memory>
#include <optional>

namespace {
// Stands in for an icon whose making is put off: the engine holds a maker function, and each
// paint, pixmap or size request goes through Icon(), which runs the maker on the first such call
// and forwards to the stored result from then on.
class DeferredIconEngine final : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> maker)
        : made(std::make_shared<Made>())
    {
        made->make = std::move(maker);
    }

    // The copy constructor copies the shared pointer, so a clone taken before the first drawing
    // still sees the icon that either of them makes later.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }
    // Asked before anything is drawn; the icon is not read for it.
    bool isNull() override { return false; }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }

private:
    // Shared by the copies Qt makes of the icon, so that it is made once.
    struct Made {
        std::function<QIcon()> make;
        std::optional<QIcon> icon;
    };

    QIcon& Icon()
    {
        // Tests whether the maker has run, not what it returned: a null QIcon is stored too and
        // the maker is not tried again.
        if (!made->icon)
            made->icon = made->make();
        return *made->icon;
    }

    std::shared_ptr<Made> made;
};
}

QIcon DeferredIcon(std::function<QIcon()> make)
{
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new DeferredIconEngine(std::move(make)));
}
