# Makes the page of one file: PAGE (index.html) with the line that loads the program's script
# replaced by the script SCRIPT itself, written to OUT.
#
#   cmake -DPAGE=index.html -DSCRIPT=oscilloscope.js -DOUT=oscilloscope.html -P one_file.cmake

file(READ ${PAGE} page)
file(READ ${SCRIPT} script)
set(loader "<script>loadProgram()</script>")
string(FIND "${page}" "${loader}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} has no line ${loader} to put the program in")
endif()
# A script inside the page ends at the first "</script" in it, whatever surrounds it.
string(TOLOWER "${script}" lower_script)
string(FIND "${lower_script}" "</script" inner_end)
if(NOT inner_end EQUAL -1)
    message(FATAL_ERROR "${SCRIPT} holds </script and cannot stand inside the page")
endif()
string(REPLACE "${loader}" "<script>\n${script}\n</script>" page "${page}")
file(WRITE ${OUT} "${page}")
