#ifndef BUSCLIENTNAMES_H
#define BUSCLIENTNAMES_H

// The one interface name that every component object and the process object of every
// application carry on the session bus.
#define MEAS_APPL_INTERFACE "com.norv.wyx.MeasApplInterface"

#endif
