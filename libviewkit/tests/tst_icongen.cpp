// The icon generator draws every icon a program names with a shape of its own: none of them is
// the plain disc it falls back to for a name it does not know.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class tst_IconGen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void namedIconsAreDrawn_data();
    void namedIconsAreDrawn();
    void brightnessStepsDiffer();

private:
    QImage icon(const QString &name) const;
    QImage fallback(const QSize &size) const;

    QTemporaryDir m_dir;
};

void tst_IconGen::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The home screen's names, and one name no shape belongs to (the fallback).
    QFile list(m_dir.filePath(QStringLiteral("names.txt")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    QFile names(QStringLiteral(LOBBY_ICONS));
    QVERIFY(names.open(QIODevice::ReadOnly));
    list.write(names.readAll());
    list.write("\nicon_no-such-shape_52x52\nicon_no-such-shape_24x24\n");
    list.close();
    QCOMPARE(QProcess::execute(QStringLiteral(ICONGEN_PATH), {m_dir.path(), list.fileName(), QStringLiteral("icons.qrc")}), 0);
}

QImage tst_IconGen::icon(const QString &name) const
{
    return QImage(m_dir.filePath(QStringLiteral("icons-black/") + name + QStringLiteral(".png")));
}

QImage tst_IconGen::fallback(const QSize &size) const
{
    return icon(QStringLiteral("icon_no-such-shape_%1x%2").arg(size.width()).arg(size.height()));
}

void tst_IconGen::namedIconsAreDrawn_data()
{
    QTest::addColumn<QString>("name");
    // The settings tiles, the tabs and menus of the home screen and the management tab.
    for (const char *name : {"icon_display-brightness_52x52", "icon_help_52x52", "icon_more-settings_52x52",
                             "icon_data-storage_52x52", "icon_test-apps_24x24", "icon_job-management_24x24",
                             "icon_device-settings_24x24", "icon_labels_24x24", "icon_brightness-low_24x24",
                             "icon_brightness-high_24x24", "icon_test-profiles_52x52", "icon_workflow_24x24"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_IconGen::namedIconsAreDrawn()
{
    QFETCH(QString, name);
    const QImage image = icon(name);
    QVERIFY2(!image.isNull(), qPrintable(name));
    if (name.endsWith(QLatin1String("52x52")) || name.endsWith(QLatin1String("24x24")))
        QVERIFY2(image != fallback(image.size()), qPrintable(name + QStringLiteral(" is the placeholder disc")));
}

// The two brightness buttons of the brightness page show different icons.
void tst_IconGen::brightnessStepsDiffer()
{
    QVERIFY(icon(QStringLiteral("icon_brightness-low_24x24")) != icon(QStringLiteral("icon_brightness-high_24x24")));
}

QTEST_GUILESS_MAIN(tst_IconGen)
#include "tst_icongen.moc"
