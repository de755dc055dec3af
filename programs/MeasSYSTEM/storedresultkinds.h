#ifndef STOREDRESULTKINDS_H
#define STOREDRESULTKINDS_H

// Every kind of stored result of the instrument: the application that stores it and the suffix
// of its result files, in the order in which the export's summary table lists the applications.
// The export classifies the files of the storage by these suffixes and the import takes back the
// files of the running applications by them: a kind missing here is neither exported nor
// imported. No suffix ends another one, so a file name matches one kind at most.
struct StoredResultKind
{
    const char *appId;
    const char *suffix;
};

inline constexpr StoredResultKind storedResultKinds[] = {
    {"BBPOW", ".pow"},     {"BBPOWFULL", ".pmf"}, {"PON", ".pnm"},       {"PONCUST", ".pmc"},
    {"PONEXTENDED", ".pme"}, {"XGPON", ".xgp"},   {"LOSS", ".ktv"},      {"REVO1", ".t1ktv"},
    {"DORI1ZE", ".t1ngktv"}, {"RETURNLOSS", ".krv"}, {"ZOV", ".zov"},    {"RAZEDU", ".razedu"},
    {"REVO1MFR", ".t1mfr"}, {"MPOPOW", ".mppow"}, {"MFRPOL", ".mfrpol"}, {"NGPON2", ".ngp2"},
    {"NGPON2DWDM", ".ngp2dw"},
};

#endif
