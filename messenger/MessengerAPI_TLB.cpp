/*
 * Builds MessengerError from the messenger's code and text, and makes IMessenger instances through
 * a Seam that runs CreatePurpleMessenger unless SetMessengerFactory replaces it.
 */
#include "messenger/MessengerAPI_TLB.h"

#include "desktop/Seam.h"
#include "messenger/PurpleMessenger.h"

namespace {

QString ShownText(qint32 code, const QString &text)
{
    // Empty text shows the code as eight hex digits; code -1 gives "OLE error ffffffff".
    return text.isEmpty() ? QString::asprintf("OLE error %.8x", quint32(code)) : text;
}

Seam<std::unique_ptr<IMessenger>()> Factory([] { return CreatePurpleMessenger(); });

} // namespace

MessengerError::MessengerError(qint32 code, const QString &text)
    : PelmoraError(ShownText(code, text))
    , m_code(code)
    , m_text(text)
{
}

std::unique_ptr<IMessenger> CoMessenger::Create()
{
    return Factory();
}

void SetMessengerFactory(MessengerFactory factory)
{
    Factory.Replace(std::move(factory));
}
