# Fails when a shared library exports more than its API, or less:
# - no internal name: the private/ rooms' helpers (painting, text layout, streaming
#   values, the PDF sheet writer, the painter surfaces), the scroll bars' kept
#   drawing, the store's chunk arrays, anonymous or detail namespaces;
# - no instantiation of a Qt or standard template compiled into the library (a host
#   that bound to one would bind to our copy of Qt's or the standard library's code);
# - the key names of the API (below) are there.
# Run as: cmake -DNM=nm -DLIBRARY=<libKsPlatform.so or libKsPreview.so> -P CheckExports.cmake
set(required_KsPlatform
  "KsPlatform::Application" "KsPlatform::Printer()" "KsPlatform::TScrollBox::staticMetaObject"
  "KsPlatform::KsGraphics::staticMetaObject" "vtable for KsPlatform::TFont"
  "typeinfo for KsPlatform::EPrinter" "KsPlatform::ReadComponent(QString const&, QObject*)"
  "KsPlatform::TCanvas::TextOut(int, int, QString const&)")
set(required_KsPreview
  "TKsPreview::Print()" "TKsPreview::staticMetaObject" "TKsPreview::TKsPreview(QWidget*)"
  "typeinfo for TKsPreview" "TKsPreviewDialog::staticMetaObject" "KsPreviewTypes::staticMetaObject"
  "TfrmProgress::staticMetaObject" "frmProgress" "TKsHeaderFooter::staticMetaObject"
  "MmToPixels(double, KsPlatform::TDeviceContext const*)")
get_filename_component(base ${LIBRARY} NAME)
string(REGEX REPLACE "^lib([A-Za-z]+)\\.so.*$" "\\1" base "${base}")
set(REQUIRED ${required_${base}})
if(NOT REQUIRED)
  message(FATAL_ERROR "no API list for ${LIBRARY}")
endif()

execute_process(COMMAND ${NM} -DC --defined-only ${LIBRARY}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${err}")
endif()
string(REPLACE ";" "\\;" out "${out}")
string(REPLACE "\n" ";" lines "${out}")

set(internal
  "KsPaint::" "KsText::" "KsStreaming::" "TPdfSheetWriter" "PrintableArea\\("
  "CreatePainterSurface" "CreateImageSurface" "TPainterUse" "TScrollBarPicture"
  "TKsChunkedArray" "anonymous namespace" "Detail::" "::Private::" "_p::")
list(JOIN internal "|" internal_re)
# "vtable for X", "typeinfo for X", "void X::f()", ...: what the symbol belongs to.
set(owner_re "^((typeinfo( name)? for |vtable for |VTT for |(non-)?virtual thunk to |guard variable for )|[A-Za-z_:<>*&]+ )?")
# A template's instantiation: its code was compiled here. (A Qt class's own inline
# member, kept out of line in an unoptimised build, is a copy of Qt's and passes.)
set(qt_template_re "${owner_re}(QtPrivate::|QHashPrivate::|Q[A-Z])[A-Za-z0-9_:]*<")
set(std_template_re "${owner_re}(std::|__gnu_cxx::)[A-Za-z0-9_:]*<")

set(internal_found "")
set(foreign_found "")
set(names "")
foreach(line ${lines})
  # "<address> <type> <name>"
  if(NOT line MATCHES "^[0-9a-f]+ [A-Za-z] (.+)$")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  list(APPEND names "${name}")
  string(REGEX REPLACE "operator<+" "operator" bare "${name}")
  if(name MATCHES "${internal_re}")
    list(APPEND internal_found "${name}")
  elseif(bare MATCHES "${qt_template_re}")
    list(APPEND foreign_found "${name}")
  # libstdc++ declares its namespace visible, so its templates over the API's own
  # classes (make_shared<const TMetafile>) and the type information and vtables of
  # its shared_ptr bases are exported by whoever instantiates them.
  elseif(bare MATCHES "${std_template_re}" AND NOT bare MATCHES "KsPlatform::T|TKs"
         AND NOT bare MATCHES "^(typeinfo( name)?|vtable) for std::")
    list(APPEND foreign_found "${name}")
  endif()
endforeach()

set(missing "")
foreach(required ${REQUIRED})
  list(FIND names "${required}" at)
  if(at EQUAL -1)
    list(APPEND missing "${required}")
  endif()
endforeach()

list(LENGTH names total)
list(LENGTH internal_found internal_count)
list(LENGTH foreign_found foreign_count)
set(problems "")
if(internal_found)
  list(JOIN internal_found "\n  " text)
  string(APPEND problems "${internal_count} internal symbols exported:\n  ${text}\n")
endif()
if(foreign_found)
  list(JOIN foreign_found "\n  " text)
  string(APPEND problems "${foreign_count} Qt or standard template instantiations exported:\n  ${text}\n")
endif()
if(missing)
  list(JOIN missing "\n  " text)
  string(APPEND problems "public API not exported:\n  ${text}\n")
endif()
if(problems)
  message(FATAL_ERROR "${LIBRARY} (${total} exported symbols):\n${problems}"
                      "Mark the API with the library's export macro; leave internals unmarked.")
endif()
message(STATUS "${LIBRARY}: ${total} exported symbols, the API only")
