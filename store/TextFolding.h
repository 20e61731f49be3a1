#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <string>

// Texts reduced to what a person means when they look for them: letter case and accents
// dropped by Unicode's rules, numbers reduced to their digits. Two texts that a reader would
// call the same fold to equal texts; the folded forms are for comparing, never for showing.
namespace TextFolding {

// Case folded by Unicode's full mapping (ß and ẞ as ss, ﬁ as fi, final sigma as sigma,
// Greek and Cyrillic capitals as small letters), compatibility forms as their plain letters
// (full-width Ａ as a), then split into base letters and combining marks with the marks left
// out (é, e with a combining acute and É all as e). Kana keep their voicing marks, which
// change the sound rather than accent it, and Hangul syllables stay whole. Anything else,
// CJK ideographs, emoji, control characters and lone surrogates included, stays as it is.
QString FoldedText(QStringView text);

// FoldedText of UTF-8 text, appended to out as UTF-8, the same as FoldedText of
// QString::fromUtf8(utf8) would be (bytes that are no UTF-8 fold as U+FFFD), without a
// string made for it: runs of ASCII, most of most texts, are folded byte by byte.
void AppendFoldedUtf8(std::string &out, QByteArrayView utf8);

// The decimal digits of a text, in any script's digits, as 0 to 9: "+49 (30) 1234-56" gives
// "4930123456". Everything else, separators and letters alike, is left out.
QString NumberDigits(QStringView text);

// Whether a text is a number as people write one: at least one digit, and otherwise only
// blanks and the separators + - ( ) . /
bool IsNumberText(QStringView text);

// IsNumberText of UTF-8 text, without a string made for it when the text is ASCII.
bool IsNumberUtf8(QByteArrayView utf8);

// Whether a number written with its country's prefix (+ or 00) is written as one: at least
// one digit follows it.
bool HasCountryPrefix(QStringView text);

// The least number of digits two numbers must share at their ends to be taken for one
// number in two forms, international and national: shorter than a subscriber's number is
// too likely to be someone else's.
inline constexpr qsizetype SameNumberMinDigits = 7;

// Whether two numbers, given as their digits, are one number written in two forms: with
// leading zeros (the national trunk 0, the international 00) left out, the shorter ends the
// longer and holds at least SameNumberMinDigits digits. "493012345678" (+49 30 12345678)
// and "03012345678" (030 12345678) are the same number.
bool SameNumberDigits(QStringView a, QStringView b);
// The same over digits kept as ASCII bytes.
bool SameNumberDigits(QByteArrayView a, QByteArrayView b);

} // namespace TextFolding
