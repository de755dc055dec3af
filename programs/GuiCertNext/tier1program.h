#ifndef TIER1PROGRAM_H
#define TIER1PROGRAM_H

// The two Tier 1 GUIs build the same adapter and test-setup model: GuiCert (application REVO1,
// TIER1_REVO1 defined) and GuiCertNext (application DORI1ZE). The adapter's class name, the prefix
// of the slots that follow the process's setups and the QML module are the program's own.
#ifdef TIER1_REVO1
#define Tier1ViewAdapter Revo1ViewAdapter
#define TIER1_SETUP_SLOT(name) onSetupCert##name
#define TIER1_QML_MODULE "Quolm.Zel.Cert"
#else
#define Tier1ViewAdapter Dori1ZeViewAdapter
#define TIER1_SETUP_SLOT(name) onSetupCertNext##name
#define TIER1_QML_MODULE "Quolm.Zel.CertNext"
#endif

#endif
