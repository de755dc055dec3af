#ifndef HEADMETERAPP_H
#define HEADMETERAPP_H

#include "measapp.h"

#include <QStringList>

class DevDataMgr;
class SetupBoolMeasStat;

// What the measuring programs of the meter group HW_METER (the PON meters, the meters of the
// five-channel head, the broadband meter) do alike around their head: measuring stops while
// another meter holds it, settings the driver refused meanwhile reach it when it is back, standby
// and resume of the head, and a storing that waits for the end of the current cycle. The program
// creates /MEAS_ACT and adds its head's requests and the storing itself.
class HeadMeterApp : public MeasApp
{
    Q_OBJECT

public:
    // `className` begins the program's messages ("MeasPonCust").
    HeadMeterApp(QString appId, QString className);

    // Storing starts with the end of the current cycle (doDataStoring); false while one runs.
    bool prepareDataStoring() override;

public slots:
    void prepareToStandby() override;
    void resumeFromStandby() override;
    // Stores the results of the cycle that has just ended; clears storingInProgress when done.
    virtual void doDataStoring() = 0;

protected:
    // The holder name of the head, as its driver reads it.
    virtual QString headHolder() = 0;
    virtual void headToStandby() = 0;
    virtual void headFromStandby() = 0;

    // Another meter holds the head: no storing, no tick, /MEAS_ACT false, every result invalid.
    void stopMeasuring();
    // The settings at `paths` that the driver refused while another meter held the head reach
    // the head now.
    static void pushToHardware(const QStringList &paths);
    // Ends waiting for the cycle's end (at the start of doDataStoring).
    void takeStoringTurn();
    // ":CAL:DATA:ACT": the device data synchronised and applied while this meter holds the head;
    // a command error otherwise.
    void calibrationDataCommand();
    // Deletes the program's device-data manager, unregistered first when it is the registered one.
    static void deleteDeviceData(DevDataMgr *manager);

    // A stored result of several files (one per wavelength) is there whole or not at all. The
    // set (project folder and file names, below the storage root) goes into the program's store
    // journal before its first file is written (false: the journal could not be written, nothing
    // is to be stored); endResultSet() takes it out once the files are written and removes the
    // written ones when not all of them could be, returning the files that stay (all or none).
    bool beginResultSet(const QString &project, const QStringList &fileNames);
    QStringList endResultSet(const QString &project, const QStringList &fileNames, const QStringList &written);
    // A journal left by a store that did not end (the program was killed): at start, a set whose
    // files are all there stays, one with a file missing is removed; logged either way, the own
    // index built again and the system told to build the label's entry from the files.
    void settleInterruptedResultSet();

    QString m_className;
    SetupBoolMeasStat *measAct = nullptr;
    bool storingInProgress = false;

private:
    QString resultSetJournalPath() const;
};

#endif
