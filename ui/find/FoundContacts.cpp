#include "ui/find/FoundContacts.h"

#include "store/ContactIndex.h"
#include "store/ContactSearch.h"
#include "store/ContactTable.h"
#include "store/DatabaseError.h"
#include "store/PreparedStatement.h"
#include "store/Statements.h"

FoundContacts::FoundContacts(const QString &connectionName, QObject *parent)
    : QAbstractListModel(parent)
    , m_connectionName(connectionName)
{
}

FoundContacts::~FoundContacts() = default;

void FoundContacts::Show(std::shared_ptr<const ContactIndex> index, std::shared_ptr<const SearchText> text,
                         std::vector<quint32> found)
{
    beginResetModel();
    m_index = std::move(index);
    m_text = std::move(text);
    m_found = std::move(found);
    m_rowTexts.clear();
    endResetModel();
}

QString FoundContacts::Key(int row) const
{
    if (row < 0 || size_t(row) >= m_found.size())
        return QString();
    return QString::fromUtf8(m_index->Key(m_found[size_t(row)]));
}

int FoundContacts::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_found.size());
}

QVariant FoundContacts::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    if (QString *text = m_rowTexts.object(index.row()))
        return *text;
    QString text;
    // A row is read while it is painted, where no error box can come up: the engine's
    // message stands in the row instead.
    try {
        text = RowText(index.row());
    } catch (const DatabaseError &error) {
        text = error.message();
    }
    m_rowTexts.insert(index.row(), new QString(text));
    return text;
}

// The contact as the table holds it now; a contact that another program deleted since the
// search shows as its key alone.
QString FoundContacts::RowText(int row) const
{
    const QString key = Key(row);
    if (!m_byKey)
        m_byKey = std::make_unique<PreparedStatement>(m_connectionName, Statements::SelectByKey);
    m_byKey->BindTexts({key});
    if (!m_byKey->Next())
        return key;
    const auto valueOf = [this](const ContactField &field) {
        return m_byKey->Value(m_byKey->FieldIndex(QString::fromUtf8(field.column)));
    };
    QString text = OnOneLine(valueOf(NameField));
    const QString foundIn = m_text->FoundIn(m_index->Folded(m_found[size_t(row)]), valueOf);
    if (!foundIn.isEmpty())
        text += QStringLiteral("    ") + foundIn;
    m_byKey->Reset();
    return text;
}
