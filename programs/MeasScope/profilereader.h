#ifndef PROFILEREADER_H
#define PROFILEREADER_H

#include <QString>

// Reads the name and fibre kind of one inspection profile (".pro") through the analysis
// library's profile class.
class ProfileReader
{
public:
    // dir: instrument path of the directory, with its trailing slash.
    explicit ProfileReader(const QString &dir);
    // True when dir + fileName was read as a profile.
    bool readProfile(const QString &fileName);
    QString name() const { return m_name; }
    int fiberKind() const { return m_fiberKind; }
    double version() const { return m_version; }

    // Profiles larger than this are not read.
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

private:
    QString m_dir;
    QString m_name;
    int m_fiberKind = -1;
    double m_version = 1.0;
};

#endif
