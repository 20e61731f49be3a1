#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// A list of texts kept one after another in one buffer: a million names cost their
// characters and one offset each, not an allocation each. Read-only once filled, apart
// from appending.
class PackedStrings {
public:
    PackedStrings() = default;
    PackedStrings(const QStringList &texts);

    qsizetype size() const { return qsizetype(m_ends.size()); }
    bool isEmpty() const { return m_ends.empty(); }
    // Valid until the list is changed.
    QStringView at(qsizetype index) const;
    void append(QStringView text);
    // The same as append(QString::fromUtf8(text)), without a string made for each text.
    // False when text was no valid UTF-8, so that what is kept is not what was given.
    bool appendUtf8(QByteArrayView text);

private:
    QString m_text;
    std::vector<qsizetype> m_ends;
};
