#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// "1 contact", "2 contacts": the count and the word that agrees with it.
QString Counted(qint64 count, const char *one, const char *many);

// What an import of a vCard file did, told in the words the person is shown at its end.
class ImportSummary {
public:
    // A card that became a new contact.
    void Added(const QString &key, int binaryLeftOut);
    // A card that names a contact already in the address book: unchanged unless replaced.
    void Found(const QString &key, int binaryLeftOut);
    // So many of the contacts found were given the file's version.
    void Replaced(qint64 count) { m_replaced += count; }
    void Unreadable(qint64 line);
    // The contacts added so far are committed to the file.
    void Kept() { m_kept = m_added; }
    void SetUnknownCharsets(const QStringList &names, bool more);

    qint64 KeptCount() const { return m_kept; }
    // The key of the first contact the file added or named; empty when none.
    QString FirstKey() const { return m_firstKey; }
    // "Imported N contacts." (with how many were added, replaced and unchanged where the
    // file named contacts already here) and a line for each kind of card or value that was
    // not taken.
    QString Text() const;
    // After a failure: how many contacts the file added.
    QString KeptText() const;

private:
    void took(const QString &key, int binaryLeftOut);

    qint64 m_added = 0;
    qint64 m_found = 0;
    qint64 m_replaced = 0;
    qint64 m_kept = 0;
    QString m_firstKey;
    qint64 m_binaryLeftOut = 0;
    qint64 m_unreadable = 0;
    QList<qint64> m_unreadableLines; // the first few
    QStringList m_unknownCharsets;
    bool m_moreUnknownCharsets = false;
};
