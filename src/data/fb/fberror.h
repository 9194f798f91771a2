#pragma once

#include <QString>
#include <stdexcept>

namespace fb {

// Every database failure surfaces as this one type, with the engine's own text, so
// the global error box can show it under a short Turkish sentence.
class Error : public std::runtime_error
{
public:
    Error(const QString &message, int sqlCode = 0, long gdsCode = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode),
          m_gdsCode(gdsCode)
    {}

    QString message() const { return m_message; }
    int sqlCode() const { return m_sqlCode; }
    long gdsCode() const { return m_gdsCode; }

private:
    QString m_message;
    int m_sqlCode;
    long m_gdsCode;
};

// The engine's text with a Turkish explanation in front where the clerk can fix the cause
// (an account left out of the group that may use the engine's lock folder).
QString explainedEngineText(const QString &engineText);
bool isLockFolderRefusal(const QString &engineText);

} // namespace fb
