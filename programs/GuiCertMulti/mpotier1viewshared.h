#ifndef MPOTIER1VIEWSHARED_H
#define MPOTIER1VIEWSHARED_H

#include "mporesultpresenter.h"

#include <QDBusConnection>
#include <QString>
#include <QVariantMap>

#include <functional>

class QObject;
class ResultDoubleInterface;
class ResultEnumInterface;
class ResultVarArrayInterface;
class SetupMapItemInterface;
class ViewAdapter;

// What the view adapters of both MPO Tier 1 GUIs (receiver and source side) share besides the
// result builders: the view's test state, the configuration error texts, the reference
// information of the pair and the result components they read after a test.
namespace MpoTier1View {

// The view state of the process state, the errors, the result availability and the summary:
// "DISCONNECTED", "CONNECTED", "PAIRING_ERROR", "SETUP_ERROR", "START", "PASS", "FAIL",
// "TESTING", or empty when no rule applies.
QString testStateFor(const QString &machineState, bool pairingError, const QString &configurationError,
                     bool hasResults, const QString &summary);
// Whether the test button takes a press: the process idles ("MeasIdle") without a pairing or a
// configuration error; the error reads run only while the earlier conditions hold.
bool testButtonEnabled(const QString &machineState, const std::function<bool()> &pairingError,
                       const std::function<bool()> &configurationError);
// The text of a /TEST_CFG_ERR value.
QString configurationErrorText(int value);
// The reference information of /SENS_REF_INFO: the per-fiber states of both sides as lists and
// the polarity the reference is good for.
QVariantMap referenceInfo(SetupMapItemInterface *refInfo);

// The result components of a Tier 1 process that a result update reads, one proxy each
// (parented to the adapter).
class ResultComponents
{
public:
    ResultComponents(const QString &service, const QDBusConnection &bus, QObject *parent);

    // Reads every component with status and time stamp, in this order, into the records;
    // `context` names the reading operation in the log lines of the processing.
    void read(ViewAdapter *adapter, MpoResultPresenter::Records &records, const QString &context) const;
    // The upper limit of a wavelength's margin array and the lower limit of its loss array.
    MpoResultPresenter::Limits limits() const;

private:
    ResultDoubleInterface *m_length;
    ResultEnumInterface *m_lengthEval;
    ResultDoubleInterface *m_lengthMargin;
    ResultEnumInterface *m_polarity;
    ResultEnumInterface *m_polarityEval;
    ResultVarArrayInterface *m_lossEval[2];
    ResultVarArrayInterface *m_lossMargin[2];
    ResultVarArrayInterface *m_loss[2];
    ResultEnumInterface *m_refEval;
    ResultEnumInterface *m_summary;
};

} // namespace MpoTier1View

#endif
