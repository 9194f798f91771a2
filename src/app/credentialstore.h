#pragma once

#include <QString>

// Where a remembered login keeps its password: the desktop's credential store, never the
// settings file. A store that is missing or refuses simply means nothing is remembered.
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    // Returns false when the secret could not be stored.
    virtual bool write(const QString &key, const QString &secret) = 0;
    // An empty text when there is nothing under the key or no store at all.
    virtual QString read(const QString &key) = 0;
    virtual void remove(const QString &key) = 0;
    // True once a call found no store at all on this computer (no credential service), as
    // opposed to a missing entry or a refusal.
    virtual bool isMissing() const { return false; }

    // One entry per facility and user, so signing in elsewhere never overwrites another.
    static QString loginKey(const QString &facility, const QString &user)
    {
        return facility + u'/' + user;
    }
};
