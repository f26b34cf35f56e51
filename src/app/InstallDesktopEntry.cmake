# Run by `cmake --install`: installs the desktop entry with the installed program's absolute path in its
# Exec line, so that a tivoraapp: link starts this program whatever PATH the desktop's launcher has.
# Expects TIVORA_DESKTOP_ENTRY (the source entry), TIVORA_BINDIR and TIVORA_DATADIR (relative to the
# prefix).
file(READ "${TIVORA_DESKTOP_ENTRY}" entry)
set(program "${CMAKE_INSTALL_PREFIX}/${TIVORA_BINDIR}/tivora")
# Quoted as the format asks: '"', '`', '$' and '\' take a backslash inside the quotes, every backslash is
# then doubled as in any string value, and a literal '%' is written '%%'.
string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${program}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
string(FIND "${entry}" "\nExec=" start)
if(start EQUAL -1)
    message(FATAL_ERROR "${TIVORA_DESKTOP_ENTRY} has no Exec line")
endif()
math(EXPR start "${start} + 1")
string(SUBSTRING "${entry}" 0 ${start} head)
string(SUBSTRING "${entry}" ${start} -1 tail)
string(FIND "${tail}" "\n" end)
string(SUBSTRING "${tail}" ${end} -1 tail)
set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${TIVORA_DATADIR}/applications/com.kelmo.Tivora.desktop")
message(STATUS "Installing: ${target}")
file(WRITE "${target}" "${head}Exec=\"${quoted}\" %u${tail}")
