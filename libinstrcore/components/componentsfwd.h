#ifndef COMPONENTSFWD_H
#define COMPONENTSFWD_H

// The setup and result components by name, for the headers of measuring programs that only hold
// pointers to them.
class ResultBool;
class ResultDouble;
class ResultEnum;
class ResultInt;
class ResultIntArray;
class ResultPower;
class ResultVarArray;
class SetupArrayItem;
class SetupBool;
class SetupBoolMeasStat;
class SetupChildMap;
class SetupDevData;
class SetupDouble;
class SetupEnum;
class SetupInt;
class SetupIntLimited;
class SetupLength;
class SetupMapItem;
class SetupMapList;
class SetupMapMapItem;
class SetupSourPower;
class SetupString;
class SetupWlenMap;

#endif
