#include "systemstandin.h"
#include "toolusage.h"

#include <QCoreApplication>
#include <QDebug>

// Test-only program: the stand-in for the system process on the session bus. Exits with 1
// when the service cannot be registered.
int main(int argc, char *argv[])
{
    // (--help is answered without an instrument root; anything else has been refused without one)
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: systemstandin\n"
                                         "The stand-in for the system process on the session bus (test helper).\n");
        end != ToolUsage::GoOn)
        return end;
    QCoreApplication app(argc, argv);
    SystemStandIn standIn;
    if (!standIn.start()) {
        qWarning() << "system stand-in: unable to register com.norv.wyx.app.system";
        return 1;
    }
    return app.exec();
}
