#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QString>
#include <memory>
#include <vector>

class ContactIndex;
class PreparedStatement;
class SearchText;

// The contacts a search found, one row each: the name and, when the text was found in
// another field, that field's label and the value around what was found. Only the rows shown
// are read from the table, by key, so that a million found cost their numbers alone.
class FoundContacts : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FoundContacts(const QString &connectionName, QObject *parent = nullptr);
    ~FoundContacts() override;

    void Show(std::shared_ptr<const ContactIndex> index, std::shared_ptr<const SearchText> text,
              std::vector<quint32> found);
    // The key of the contact in a row, as the table holds it.
    QString Key(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QString RowText(int row) const;

    QString m_connectionName;
    std::shared_ptr<const ContactIndex> m_index;
    std::shared_ptr<const SearchText> m_text;
    std::vector<quint32> m_found;
    mutable std::unique_ptr<PreparedStatement> m_byKey;
    mutable QCache<int, QString> m_rowTexts{512};
};
