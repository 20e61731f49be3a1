/*
 * Turns skin colours into RGB and derives shades from them. A system colour is looked up in the
 * application's current palette when PaletteRole maps its index to a role; otherwise it comes from
 * ClassicScheme, and an index past that table becomes black. A plain colour just loses its top
 * byte. The shading helpers each resolve through ColorToRGB first and clamp every channel to
 * 0..255.
 */
#include "skin/canvas/SkinColors.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <array>

namespace {

// The grey scheme the skin was drawn for, by system colour index, for the colours no palette
// role holds.
constexpr std::array<TColor, 31> ClassicScheme = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(49, 106, 197),  RGB(212, 208, 200),
    RGB(212, 208, 200)};

// The palette role that holds a system colour on this desktop, or -1.
int PaletteRole(int index)
{
    // Any index not listed here falls back to ClassicScheme.
    switch (index) {
    case 4:  // menu
    case 15: // button face
        return QPalette::Button;
    case 5:
        return QPalette::Base;
    case 7: // menu text
    case 8: // window text
        return QPalette::WindowText;
    case 13:
        return QPalette::Highlight;
    case 14:
        return QPalette::HighlightedText;
    case 16:
        return QPalette::Dark;
    case 18:
        return QPalette::ButtonText;
    case 20:
        return QPalette::Light;
    case 21:
        return QPalette::Shadow;
    default:
        return -1;
    }
}

int Clamp(int value)
{
    return std::clamp(value, 0, 255);
}

} // namespace

TColor ColorToRGB(TColor color)
{
    // All eight top bits must be set to make a system colour; any other top byte is simply
    // dropped, so 0x01FF0000 becomes 0xFF0000.
    if (!IsSystemColor(color))
        return color & 0xFFFFFF;
    // Only the low byte is the index; bits 8..23 of a system colour are ignored.
    const int index = int(color & 0xFF);
    const int role = PaletteRole(index);
    // The palette's Active group is the one used.
    if (role >= 0)
        return FromQRgb(QGuiApplication::palette().color(QPalette::Active, QPalette::ColorRole(role)).rgb());
    return index < int(ClassicScheme.size()) ? ClassicScheme[index] : clBlack;
}

QColor ToQColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQRgb(QRgb rgb)
{
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

int RoundHalfEven(long long num, long long den)
{
    // The denominator is made positive so that the floor correction below holds.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    long long quotient = num / den;
    long long remainder = num % den;
    // C++ division truncates toward zero: for -7/2 it gives -3 remainder -1, which is corrected
    // here to -4 remainder 1.
    if (remainder < 0) { // floor division, so that the remainder is never negative
        --quotient;
        remainder += den;
    }
    // For example, 250/100 is 2 remainder 50, an exact half with an even quotient, so 2; 350/100
    // gives 4.
    if (2 * remainder > den || (2 * remainder == den && quotient % 2 != 0))
        ++quotient;
    return int(quotient);
}

TColor DarkenColor(TColor color, int n)
{
    const TColor rgb = ColorToRGB(color);
    // Green is lowered by two less than the other channels.
    return RGB(Clamp(GetRValue(rgb) - n), Clamp(GetGValue(rgb) - n + 2), Clamp(GetBValue(rgb) - n));
}

TColor LightenedRGB(TColor color, int percent)
{
    percent = std::min(percent, 100);
    const TColor rgb = ColorToRGB(color);
    // For example, x = 100 and percent 50 give 7750/100 = 77.5, which rounds to 78 because 77 is
    // odd, so the result is 178. A negative percent moves the channel down, clamped at 0.
    const auto lighten = [percent](int x) { return Clamp(x + RoundHalfEven((255LL - x) * percent, 100)); };
    return RGB(lighten(GetRValue(rgb)), lighten(GetGValue(rgb)), lighten(GetBValue(rgb)));
}

TColor GreyShade(TColor color, int n)
{
    const TColor rgb = ColorToRGB(color);
    // The mean truncates, and the cap at 240 comes before the clamp, so a negative n can still
    // bring it to 0.
    const int v = Clamp(std::min((GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb)) / 3 + n, 240));
    return RGB(v, v, v);
}
