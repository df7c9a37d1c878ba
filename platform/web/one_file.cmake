# Makes the page of one file: PAGE (index.html) with the line that loads the program's script
# replaced by the script SCRIPT itself, and its icon ICON inside the link to it, written to OUT.
#
#   cmake -DPAGE=index.html -DSCRIPT=oscilloscope.js -DICON=icon.svg -DOUT=oscilloscope.html \
#       -P one_file.cmake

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

# The icon as a data address, every byte escaped: beside a file on disk there is no icon.svg,
# and a request for it would fail. Before the script goes in, which may hold anything.
set(icon_link "href=\"icon.svg\"")
string(FIND "${page}" "${icon_link}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} has no ${icon_link} to put the icon in")
endif()
file(READ ${ICON} icon HEX)
string(REGEX REPLACE "(..)" "%\\1" icon "${icon}")
string(REPLACE "${icon_link}" "href=\"data:image/svg+xml,${icon}\"" page "${page}")
string(REPLACE "${loader}" "<script>\n${script}\n</script>" page "${page}")
file(WRITE ${OUT} "${page}")
