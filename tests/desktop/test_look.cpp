#include "desktop/Look.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// The pixels of a label showing text in the application's font, on white.
QImage Shown(const QString &text)
{
    QLabel label(text);
    label.setAutoFillBackground(true);
    label.setStyleSheet(QStringLiteral("background: white; color: black"));
    label.adjustSize();
    return label.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether any pixel has a colour rather than a grey: a colour face drew there.
bool HasColour(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::max({pixel.red(), pixel.green(), pixel.blue()}) - std::min({pixel.red(), pixel.green(), pixel.blue()}) > 60)
                return true;
        }
    }
    return false;
}

} // namespace

TEST(Look, EmojiShowInColourOnScreenBesideTheInterfacesFace)
{
    SetUpApplication(*qApp);
    EXPECT_EQ(QApplication::font().family(), QStringLiteral("Liberation Sans")) << "the face every window is laid out for";
    EXPECT_EQ(QApplication::font().pixelSize(), 11);
    EXPECT_TRUE(HasColour(Shown(QStringLiteral("\U0001F600 \U0001F34E \U00002764\U0000FE0F"))));
    EXPECT_FALSE(HasColour(Shown(QStringLiteral("Ann Smith 0123"))));
}
