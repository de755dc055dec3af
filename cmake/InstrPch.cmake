# Precompiled headers shared by the targets of each kind: one for the Qt libraries (compiled
# as position-independent code), one for the Qt programs and one for the tests. Each is made
# once, in a small carrier target, and reused by every target of its kind (REUSE_FROM), so the
# Qt headers are parsed three times per build instead of once per compile unit.
#
# GCC refuses a precompiled header made with other code-generation flags (-fPIC against
# -fPIE), so libraries and executables have carriers of their own. Only headers whose meaning
# does not depend on the QT_*_LIB macros are listed: <QTest> itself stays out, since its
# QTEST_MAIN depends on whether the test links Qt GUI or Widgets.
set(INSTR_PCH_QT
    <algorithm> <functional> <map> <memory> <string> <vector>
    <QByteArray> <QCoreApplication> <QDateTime> <QDebug> <QDir> <QFile> <QFileInfo> <QHash>
    <QJsonArray> <QJsonDocument> <QJsonObject> <QList> <QMap> <QMetaType> <QObject> <QPointer>
    <QProcess> <QRegularExpression> <QSet> <QSharedPointer> <QString> <QStringList>
    <QTextStream> <QTimer> <QVariant> <QVector>
    <QDBusAbstractAdaptor> <QDBusArgument> <QDBusConnection> <QDBusConnectionInterface>
    <QDBusContext> <QDBusInterface> <QDBusMessage> <QDBusMetaType> <QDBusPendingCallWatcher>
    <QDBusPendingReply> <QDBusReply> <QDBusServiceWatcher> <QDBusVariant>)
set(INSTR_PCH_TEST ${INSTR_PCH_QT}
    <QtTest/qtestcase.h> <QtTest/qtestdata.h> <QtTest/qtesteventloop.h> <QSignalSpy>
    <QTemporaryDir> <QTemporaryFile>)

# The carriers are compiled with QT_CORE_LIB (and QT_TESTLIB_LIB for tests) only: GCC refuses a
# precompiled header made with a macro the using unit lacks, so the QtDBus headers come in by
# their include folder, without QT_DBUS_LIB, and so serve targets that do not link QtDBus too.
# Likewise -pthread (which defines _REENTRANT): many targets get it from the libraries they link,
# so the carriers and every target that uses their headers are compiled with it.
set(instr_pch_dbus_includes $<TARGET_PROPERTY:Qt5::DBus,INTERFACE_INCLUDE_DIRECTORIES>)

add_library(instr_pch_library OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch/carrier.cpp)
target_link_libraries(instr_pch_library PRIVATE Qt5::Core)
target_include_directories(instr_pch_library SYSTEM PRIVATE ${instr_pch_dbus_includes})
target_compile_options(instr_pch_library PRIVATE -pthread)
target_precompile_headers(instr_pch_library PRIVATE ${INSTR_PCH_QT})

add_executable(instr_pch_program ${CMAKE_CURRENT_LIST_DIR}/pch/carrier.cpp)
target_link_libraries(instr_pch_program PRIVATE Qt5::Core)
target_include_directories(instr_pch_program SYSTEM PRIVATE ${instr_pch_dbus_includes})
target_compile_options(instr_pch_program PRIVATE -pthread)
target_precompile_headers(instr_pch_program PRIVATE ${INSTR_PCH_QT})

add_executable(instr_pch_test ${CMAKE_CURRENT_LIST_DIR}/pch/carrier.cpp)
target_link_libraries(instr_pch_test PRIVATE Qt5::Core Qt5::Test)
target_include_directories(instr_pch_test SYSTEM PRIVATE ${instr_pch_dbus_includes})
target_compile_options(instr_pch_test PRIVATE -pthread)
target_precompile_headers(instr_pch_test PRIVATE ${INSTR_PCH_TEST})

# Gives every Qt target (AUTOMOC on) below `dir` the shared headers of its kind. Targets with
# C sources, their own compile options or their own precompiled headers keep theirs.
function(instr_share_precompiled_headers dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(automoc ${t} AUTOMOC)
    get_target_property(options ${t} COMPILE_OPTIONS)
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    get_target_property(reuse ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(sources ${t} SOURCES)
    # The options every target has (add_compile_options of the top folder) do not count.
    list(REMOVE_ITEM options -Wall -Wextra)
    if(NOT automoc OR options OR own OR reuse OR t MATCHES "^instr_pch_")
      continue()
    endif()
    list(FILTER sources INCLUDE REGEX "\\.c$")
    if(sources)
      continue()
    endif()
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY)$")
      target_compile_options(${t} PRIVATE -pthread)
    endif()
    if(type STREQUAL "EXECUTABLE")
      get_target_property(libs ${t} LINK_LIBRARIES)
      if("Qt5::Test" IN_LIST libs)
        target_precompile_headers(${t} REUSE_FROM instr_pch_test)
      else()
        target_precompile_headers(${t} REUSE_FROM instr_pch_program)
      endif()
    elseif(type MATCHES "^(SHARED|STATIC|OBJECT|MODULE)_LIBRARY$")
      target_precompile_headers(${t} REUSE_FROM instr_pch_library)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    instr_share_precompiled_headers(${sub})
  endforeach()
endfunction()
