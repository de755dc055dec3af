// A program the app starter and the app manager start in the tests, installed under the
// instrument root's /norv/bin under the names of the instrument's programs (as a link). It
// writes one line with its name and working directory and runs until it is stopped.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include "toolusage.h"

int main(int argc, char **argv)
{
    // (--help is answered without an instrument root; anything else has been refused without one)
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: viewkit_standinprogram\n"
                                         "A program the app starter and the app manager start in the tests (test helper).\n");
        end != ToolUsage::GoOn)
        return end;
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    out << "started " << QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() << " in " << QDir::currentPath()
        << Qt::endl;
    return app.exec();
}
