#include "instrumentapplications.h"

#include <initializer_list>

namespace {
// Configuration name -> its applications, separated by ";".
const char *const Configurations[][2] = {
    {"CONFIG_PON", "PON;RAZEDU"},
    {"CONFIG_PON_BBPOW", "PON;BBPOW;RAZEDU"},
    {"CONFIG_PON_BBPOW_ZOV", "PON;BBPOW;ZOV;RAZEDU"},
    {"CONFIG_PON_BBPOWOPT", "PON;BBPOW;RAZEDU"},
    {"CONFIG_PON_BBPOWOPT_ZOV", "PON;BBPOW;ZOV;RAZEDU"},
    {"CONFIG_XGPON_BBPOWOPT", "XGPON;BBPOW;RAZEDU"},
    {"CONFIG_XGPON_BBPOWOPT_ZOV", "XGPON;BBPOW;ZOV;RAZEDU"},
    {"CONFIG_NGPON2", "NGPON2;RAZEDU"},
    {"CONFIG_NGPON2DWDM", "NGPON2DWDM;RAZEDU"},
    {"CONFIG_PONEMU", "PONEMU;RAZEDU"},
    {"CONFIG_PONEMU_ZOV", "PONEMU;ZOV;RAZEDU"},
    {"CONFIG_PONEXTENDED", "PONEXTENDED;RAZEDU"},
    {"CONFIG_PONEXTENDED_XGS", "PONEXTENDED;RAZEDU"},
    {"CONFIG_PONEXTENDED_ZOV", "PONEXTENDED;ZOV;RAZEDU"},
    {"CONFIG_BBPOWFULL", "BBPOWFULL;RAZEDU"},
    {"CONFIG_BBPOWFULL_ZOV", "BBPOWFULL;ZOV;RAZEDU"},
    {"CONFIG_LASER", "LASER;RAZEDU"},
    {"CONFIG_LASER_ZOV", "LASER;ZOV;RAZEDU"},
    {"CONFIG_KTV", "LOSS;BBPOWFULL;LASER;RAZEDU"},
    {"CONFIG_KTV_ZOV", "LOSS;BBPOWFULL;LASER;ZOV;RAZEDU"},
    {"CONFIG_KRV", "RETURNLOSS;BBPOWFULL;LASER;RAZEDU"},
    {"CONFIG_KRV_ZOV", "RETURNLOSS;BBPOWFULL;LASER;ZOV;RAZEDU"},
    {"CONFIG_REVO1_RETURNLOSS", "DORI1ZE;RETURNLOSS;BBPOWFULL;LASER;RAZEDU"},
    {"CONFIG_REVO1_RETURNLOSS_ZOV", "DORI1ZE;RETURNLOSS;BBPOWFULL;LASER;ZOV;RAZEDU"},
    {"CONFIG_DORI1ZE_RETURNLOSS", "DORI1ZE;RETURNLOSS;BBPOWFULL;LASER;RAZEDU"},
    {"CONFIG_DORI1ZE_RETURNLOSS_ZOV", "DORI1ZE;RETURNLOSS;BBPOWFULL;LASER;ZOV;RAZEDU"},
    {"CONFIG_PONCUST_BBPOWOPT", "PONCUST;BBPOW;RAZEDU"},
    {"CONFIG_PONCUST_BBPOWOPT_ZOV", "PONCUST;BBPOW;ZOV;RAZEDU"},
    {"CONFIG_REVO1", "REVO1;BBPOWFULL;LASER;RAZEDU"},
    {"CONFIG_REVO1_ZOV", "REVO1;BBPOWFULL;LASER;RAZEDU;ZOV"},
    {"CONFIG_REVO1_LOSS", "REVO1;LOSS;BBPOWFULL;LASER;RAZEDU"},
    {"CONFIG_REVO1_LOSS_ZOV", "REVO1;LOSS;BBPOWFULL;LASER;RAZEDU;ZOV"},
    {"CONFIG_REVO1MFR", "REVO1MFR;MPOPOW;MFRPOL;RAZEDU"},
    {"CONFIG_REVO1MFR_ZOV", "REVO1MFR;MPOPOW;MFRPOL;RAZEDU;ZOV"},
    {"CONFIG_REVO1MFS", "REVO1MFS;MPOSOURCE;MFSPOL;RAZEDU"},
    {"CONFIG_REVO1MFS_ZOV", "REVO1MFS;MPOSOURCE;MFSPOL;RAZEDU;ZOV"},
    {"CONFIG_PDA12TEST", "PDA12TEST;RAZEDU"},
    {"CONFIG_TEST", "REVO1MFR;MPOPOW;RAZEDU"},
};

// Instrument numbers whose configuration is fixed, whatever their device data names.
struct NumberRow {
    const char *configuration;
    std::initializer_list<const char *> numbers;
};
const NumberRow Numbers[] = {
    {"CONFIG_PON_BBPOW", {"4801/01", "4801/21", "4801/05", "4801/25", "4801/06", "4801/26"}},
    {"CONFIG_PON_BBPOW_ZOV", {"4802/01", "4802/21", "4802/05", "4802/25", "4802/06", "4802/26"}},
    {"CONFIG_PON_BBPOWOPT", {"4801/11", "4801/31", "4801/15", "4801/35", "4801/16", "4801/36"}},
    {"CONFIG_PON_BBPOWOPT_ZOV", {"4802/11", "4802/31", "4802/15", "4802/35", "4802/16", "4802/36"}},
    {"CONFIG_XGPON_BBPOWOPT", {"4801/61", "4801/45", "4801/65", "4801/46", "4801/66"}},
    {"CONFIG_XGPON_BBPOWOPT_ZOV", {"4802/61", "4802/45", "4802/65", "4802/46", "4802/66"}},
    {"CONFIG_NGPON2", {"4801/40"}},
    {"CONFIG_NGPON2DWDM", {"4801/97", "4801/41"}},
    {"CONFIG_PONEMU", {"4811/99"}},
    {"CONFIG_PONEMU_ZOV", {"4812/99"}},
    {"CONFIG_PONEXTENDED", {"4811/26", "4811/36", "4811/11"}},
    {"CONFIG_PONEXTENDED_XGS", {"4811/37"}},
    {"CONFIG_PONEXTENDED_ZOV", {"4812/26", "4812/36", "4812/11"}},
    {"CONFIG_BBPOWFULL", {"4803/03"}},
    {"CONFIG_BBPOWFULL_ZOV", {"4804/03"}},
    {"CONFIG_LASER", {"4807/01", "4807/22", "4807/05", "4807/06", "4807/26", "4807/11"}},
    {"CONFIG_LASER_ZOV", {"4808/01", "4808/22", "4808/05", "4808/06"}},
    {"CONFIG_KTV", {"4809/01", "4809/05", "4809/04"}},
    {"CONFIG_KTV_ZOV", {"4810/01", "4810/05"}},
    {"CONFIG_KRV", {"4805/21", "4805/23", "4805/27"}},
    {"CONFIG_REVO1_RETURNLOSS", {"4805/31"}},
    {"CONFIG_DORI1ZE_RETURNLOSS", {"4805/41"}},
    {"CONFIG_DORI1ZE_RETURNLOSS_ZOV", {"4806/41"}},
    {"CONFIG_PONCUST_BBPOWOPT", {"4801/39"}},
    {"CONFIG_PONCUST_BBPOWOPT_ZOV", {"4802/39"}},
    {"CONFIG_REVO1_LOSS", {"4809/11", "4809/14", "4809/15"}},
    {"CONFIG_REVO1_LOSS_ZOV", {"4810/15"}},
    {"CONFIG_REVO1MFR", {"4831/01"}},
    {"CONFIG_REVO1MFR_ZOV", {"4832/01"}},
    {"CONFIG_REVO1MFS", {"4831/11", "4831/14"}},
    {"CONFIG_REVO1MFS_ZOV", {"4832/11", "4832/14"}},
    {"CONFIG_PDA12TEST", {"4831/90.99"}},
    {"CONFIG_TEST", {"9999/99"}},
};
} // namespace

namespace InstrumentApplications {

QString configurationOf(const QString &instrumentNumber, const QString &configuration)
{
    for (const NumberRow &row : Numbers)
        for (const char *number : row.numbers)
            if (instrumentNumber == QLatin1String(number))
                return QString::fromLatin1(row.configuration);
    return configuration;
}

QStringList appIdsOf(const QString &configuration, bool *known)
{
    for (const auto &row : Configurations) {
        if (configuration == QLatin1String(row[0])) {
            if (known)
                *known = true;
            return QString::fromLatin1(row[1]).split(QLatin1Char(';'));
        }
    }
    if (known)
        *known = false;
    return QStringList();
}

} // namespace InstrumentApplications
