#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A small INI reader/writer for the settings files beside the program. Section and key
// names match without regard to letter case; a value is the text after the first "=",
// trimmed. Keys are kept exactly as written (blanks included), which Qt's own INI format
// would escape. UTF-8 on disk; lines that are not understood are kept on rewrite.
class IniFile
{
public:
    explicit IniFile(const QString &path);

    QString path() const { return m_path; }
    // Reads the file again; a missing file reads as empty.
    void reload();
    QString value(const QString &section, const QString &key,
                  const QString &defaultValue = QString()) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    // Writes the file safely (the earlier one stays whole on any failure); creates it but not
    // its folder. `mode` gives the file's bits (0600 for one holding a password); without it
    // the earlier file's bits are kept. Returns false with the reason in Turkish in errorText.
    bool save(QString *errorText = nullptr, std::optional<unsigned> mode = std::nullopt) const;

private:
    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key) const;

    QString m_path;
    QStringList m_lines;
};
