# What makes the build fast (bench/build-time measures it): ccache when it is
# installed, lld when it is, precompiled Qt headers shared by every target of
# a kind, and unity builds of the libraries (paneltool_unity below).

# ccache, with the settings precompiled headers need and with paths taken
# relative to the source tree, so that a fresh clone in another folder (CI)
# hits what an earlier one stored. Given here, not in a ccache.conf of the
# machine. A launcher given by hand wins, unless it is plain ccache.
option(PANELTOOL_CCACHE "Compile through ccache when it is installed" ON)
find_program(PANELTOOL_CCACHE_PROGRAM ccache)
if(PANELTOOL_CCACHE AND PANELTOOL_CCACHE_PROGRAM
    AND (NOT CMAKE_CXX_COMPILER_LAUNCHER OR CMAKE_CXX_COMPILER_LAUNCHER MATCHES "(^|/)ccache$"))
  set(CMAKE_CXX_COMPILER_LAUNCHER env
    CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
    CCACHE_NOHASHDIR=1
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    ${PANELTOOL_CCACHE_PROGRAM})
endif()

# lld links the test programs several times faster than the default linker.
option(PANELTOOL_LLD "Link with lld when it is installed" ON)
if(PANELTOOL_LLD AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld PANELTOOL_HAVE_LLD)
  if(PANELTOOL_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Precompiled headers: the Qt headers most files include, parsed once per
# kind of target and reused by every target of that kind. Targets of a kind
# must be compiled with the same definitions (gcc ignores a PCH made with
# others, and CMake adds -Winvalid-pch to say so; clang refuses it):
# QT_WIDGETS_LIB and QT_TESTLIB_LIB change what the Qt headers declare, so
# there is one PCH for each mix (the tests all build with both).
option(PANELTOOL_PCH "Precompile the Qt headers" ON)
set(PANELTOOL_PCH_core
  <algorithm> <functional> <memory> <vector>
  <QByteArray> <QCoreApplication> <QDir> <QFile> <QFileInfo> <QHash> <QImage> <QJsonArray>
  <QJsonDocument> <QJsonObject> <QList> <QMutex> <QObject> <QSaveFile> <QSettings> <QString>
  <QStringList> <QThread> <QTimer> <QVector>)
set(PANELTOOL_PCH_widgets ${PANELTOOL_PCH_core}
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGroupBox> <QHeaderView> <QKeyEvent> <QLabel>
  <QLineEdit> <QPainter> <QPlainTextEdit> <QPushButton> <QTreeWidget> <QWidget>)
set(PANELTOOL_PCH_tests ${PANELTOOL_PCH_widgets} <QtTest> <QProcess> <QSerialPort> <QTemporaryDir>)

if(PANELTOOL_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # clang stamps a PCH with the times of its headers and refuses it when
  # they differ: a PCH ccache stored from another clone would not load.
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

# paneltool_precompile(TARGET KIND): the first target of a kind (core,
# widgets, tests) makes the PCH, the others reuse it.
function(paneltool_precompile target kind)
  if(NOT PANELTOOL_PCH)
    return()
  endif()
  get_property(host GLOBAL PROPERTY PANELTOOL_PCH_HOST_${kind})
  if(host)
    target_precompile_headers(${target} REUSE_FROM ${host})
  else()
    target_precompile_headers(${target} PRIVATE ${PANELTOOL_PCH_${kind}})
    set_property(GLOBAL PROPERTY PANELTOOL_PCH_HOST_${kind} ${target})
  endif()
endfunction()

# paneltool_unity(TARGET...): compile a library's sources in batches. Worth it
# for the libraries and programs of many files; a file that cannot share a
# batch gets SKIP_UNITY_BUILD_INCLUSION.
function(paneltool_unity)
  set_target_properties(${ARGN} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# paneltool_moc_without_pch(TARGET...): targets that declare no QObject today.
# AUTOMOC still writes them a mocs_compilation.cpp, empty; loading the PCH to
# compile it costs two seconds, so it is compiled without (a QObject added
# later still works, only its moc output compiles a little slower).
function(paneltool_moc_without_pch)
  foreach(target ${ARGN})
    get_target_property(dir ${target} BINARY_DIR)
    set_source_files_properties(${dir}/${target}_autogen/mocs_compilation.cpp
      TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endforeach()
endfunction()

# paneltool_own_moc(TARGET SOURCE...): for files that declare their QObject
# themselves and include its moc output at their end ("tst_x.moc"), as test
# files do. moc reads only the file: its class is declared there, and moc
# following the file's includes through Qt and the standard library, as
# AUTOMOC has it do, took 1.7 s of processor time for each file. AUTOMOC is
# off for the target.
function(paneltool_own_moc target)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
  foreach(src ${ARGN})
    get_filename_component(stem ${src} NAME_WE)
    add_custom_command(OUTPUT ${dir}/${stem}.moc
      COMMAND Qt6::moc ${src} -o ${dir}/${stem}.moc
      DEPENDS ${src} Qt6::moc
      COMMENT "moc ${stem}"
      VERBATIM)
    target_sources(${target} PRIVATE ${dir}/${stem}.moc)
  endforeach()
  target_include_directories(${target} PRIVATE ${dir})
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()
