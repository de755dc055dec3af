#ifndef PONCUSTOMERBUILD_H
#define PONCUSTOMERBUILD_H

#include <QString>

// The application that this build of the PON customer GUI binds, fixed when it is compiled:
// PONCUSTOMER_APP_ID ("PONCUST" or "NGPON2") and PONCUSTOMER_PATH_PREFIX, the beginning of the
// per-wavelength component paths ("/" for the plain paths, "/PRXY_" for the logical-wavelength
// proxies of the NG-PON2 process).
#if !defined(PONCUSTOMER_APP_ID) || !defined(PONCUSTOMER_PATH_PREFIX)
#error "PONCUSTOMER_APP_ID and PONCUSTOMER_PATH_PREFIX are set by the build"
#endif

namespace PonCustomerBuild {

inline QString appId()
{
    return QStringLiteral(PONCUSTOMER_APP_ID);
}

// "com.norv.wyx.app." followed by the lower-case application id.
inline QString service()
{
    return QStringLiteral("com.norv.wyx.app.") + appId().toLower();
}

// The path of a per-wavelength component: wavelengthPath("SENS_WLEN", 2) is "/SENS_WLEN2" or
// "/PRXY_SENS_WLEN2".
inline QString wavelengthPath(const char *name, int wavelength)
{
    return QStringLiteral(PONCUSTOMER_PATH_PREFIX) + QLatin1String(name) + QString::number(wavelength);
}

} // namespace PonCustomerBuild

#endif
