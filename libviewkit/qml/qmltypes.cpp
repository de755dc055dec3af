#include "qmltypes.h"

#include "abstractbutton.h"
#include "abstractdialog.h"
#include "abstractmenu.h"
#include "abstractmodelitem.h"
#include "abstractpage.h"
#include "applicationwindow.h"
#include "barsegment.h"
#include "circularpowerindicator.h"
#include "dialindicator.h"
#include "doublevalue.h"
#include "enumvalue.h"
#include "integervalue.h"
#include "mapdatalistmodel.h"
#include "menuitem.h"
#include "modelitem.h"
#include "projectmodel.h"
#include "segmentedbar.h"
#include "sequenceindicator.h"
#include "stringvalue.h"
#include "style.h"
#include "transparentcolor.h"
#include "value.h"

#include <QQmlPropertyMap>
#include <QQmlEngine>
#include <qqml.h>

static void initViewkitResources()
{
    Q_INIT_RESOURCE(viewkit_components);
    Q_INIT_RESOURCE(viewkit_icons);
}

namespace ViewkitQml {

namespace {
QString cannotInstantiate(const char *type)
{
    return QLatin1String(type) + QStringLiteral(" cannot be instantiated in QML.");
}
}

const char *importPath()
{
    return ":/V2Ui";
}

void registerTypes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    initViewkitResources();

    qRegisterMetaType<QList<QObject *>>("ListModel");

    const char *base = "Quolm.Zel.Framework.Components.Base";
    qmlRegisterType<AbstractAlphanumericInputDialog>(base, 1, 0, "AbstractAlphanumericInputDialog");
    qmlRegisterType<AbstractButton>(base, 1, 0, "AbstractButton");
    qmlRegisterType<AbstractDialog>(base, 1, 0, "AbstractDialog");
    qmlRegisterType<AbstractMenu>(base, 1, 0, "AbstractMenu");
    qmlRegisterType<AbstractModelItem>(base, 1, 0, "AbstractModelItem");
    qmlRegisterType<AbstractPage>(base, 1, 0, "AbstractPage");
    qmlRegisterType<AbstractItemDelegate>(base, 1, 0, "AbstractItemDelegate");
    qmlRegisterType<AbstractNotificationPopup>(base, 1, 0, "AbstractNotificationPopup");
    qmlRegisterType<AbstractStatusBar>(base, 1, 0, "AbstractStatusBar");
    qmlRegisterType<AbstractKeyboard>(base, 1, 0, "AbstractKeyboard");
    qmlRegisterType<AbstractUiItem>(base, 1, 0, "AbstractUiItem");
    qmlRegisterType<MapDataListModel>(base, 1, 0, "MapDataListModel");
    qmlRegisterUncreatableType<Style>(base, 1, 0, "Style", cannotInstantiate("Style"));

    const char *components = "Quolm.Zel.Framework.Components";
    qmlRegisterType<ApplicationWindow>(components, 1, 0, "ApplicationWindow");
    qmlRegisterType<BarSegment>(components, 1, 0, "BarSegment");
    qmlRegisterType<ButtonModelItem>(components, 1, 0, "ButtonModelItem");
    qmlRegisterType<CircularPowerIndicator>(components, 1, 0, "CircularPowerIndicator");
    qmlRegisterType<DialIndicator>(components, 1, 0, "DialIndicator");
    qmlRegisterType<MenuItem>(components, 1, 0, "MenuItem");
    qmlRegisterType<ModelItem>(components, 1, 0, "ModelItem");
    qmlRegisterType<SegmentedBar>(components, 1, 0, "SegmentedBar");
    qmlRegisterType<Sequence>(components, 1, 0, "Sequence");
    qmlRegisterType<SequenceIndicator>(components, 1, 0, "SequenceIndicator");
    qmlRegisterType<Step>(components, 1, 0, "Step");
    qmlRegisterType<QQmlPropertyMap>(components, 1, 0, "QDeclarativePropertyMap");
    qmlRegisterUncreatableType<DoubleValue>(components, 1, 0, "DoubleValue", cannotInstantiate("DoubleValue"));
    qmlRegisterUncreatableType<EnumValue>(components, 1, 0, "EnumValue", cannotInstantiate("EnumValue"));
    qmlRegisterUncreatableType<IntegerValue>(components, 1, 0, "IntegerValue", cannotInstantiate("IntegerValue"));
    qmlRegisterUncreatableType<StringValue>(components, 1, 0, "StringValue", cannotInstantiate("StringValue"));
    qmlRegisterUncreatableType<TransparentColor>(components, 1, 0, "TransparentColor",
                                                 cannotInstantiate("TransparentColor"));
    qmlRegisterUncreatableType<Value>(components, 1, 0, "Value", cannotInstantiate("Value"));

    qmlRegisterType<LengthConverter>("Quolm.Zel.Framework.Utilities", 1, 0, "LengthConverter");
    qmlRegisterUncreatableType<ProjectModel>("Quolm.Zel.Shared.Models", 1, 0, "ProjectModel",
                                             cannotInstantiate("ProjectModel"));
}

} // namespace ViewkitQml
