#pragma once

#include "store/CellValue.h"

#include <QList>
#include <QString>

// A statement as the program builds it: its text, with a parameter (?) in each value
// position, and the values that the parameters take, bound when it runs. A value travels
// apart from the text, so no value of any length or content can change what the statement
// does, and every value is stored exactly.
struct SqlStatement {
    SqlStatement() = default;
    // A statement without values converts from its text.
    SqlStatement(QString statementText, QList<CellValue> statementValues = {})
        : text(std::move(statementText))
        , values(std::move(statementValues))
    {
        Q_ASSERT(text.count(QLatin1Char('?')) == values.size());
    }

    QString text;
    QList<CellValue> values;
};
