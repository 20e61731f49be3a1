#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// "1 contact", "2 contacts": the count and the word that agrees with it.
QString Counted(qint64 count, const char *one, const char *many);

// What an import of a vCard file did, told in the words the person is shown at its end.
class ImportSummary {
public:
    void Imported(const QString &key, int binaryLeftOut);
    void Unreadable(qint64 line);
    // The contacts imported so far are committed to the file.
    void Kept() { m_kept = m_imported; }
    void SetUnknownCharsets(const QStringList &names) { m_unknownCharsets = names; }

    int KeptCount() const { return m_kept; }
    // The key of the first contact imported; empty when none was.
    QString FirstKey() const { return m_firstKey; }
    // "Imported N contacts." and a line for each kind of card or value that was not taken.
    QString Text() const;
    // After a failure: how many contacts the file kept.
    QString KeptText() const;

private:
    int m_imported = 0;
    int m_kept = 0;
    QString m_firstKey;
    int m_binaryLeftOut = 0;
    int m_unreadable = 0;
    QList<qint64> m_unreadableLines; // the first few
    QStringList m_unknownCharsets;
};
