# Makes the page of one file: PAGE (index.html) with the links to its own style PAGE_STYLE
# (index.css) and script PAGE_SCRIPT (index.js) replaced by their text, the program's script
# SCRIPT put before the page's own, and its icon ICON inside the link to it, written to OUT.
#
#   cmake -DPAGE=index.html -DPAGE_SCRIPT=index.js -DPAGE_STYLE=index.css \
#       -DSCRIPT=oscilloscope.js -DICON=icon.svg -DOUT=oscilloscope.html -P one_file.cmake

file(READ ${PAGE} page)

# Fails unless the page holds `text`, the line that the one file replaces.
function(expect_in_page text)
    string(FIND "${page}" "${text}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${PAGE} has no ${text} to replace")
    endif()
endfunction()

# Reads `file` into `variable`, failing where its text would end the element `tag` that it is put
# in: an element inside the page ends at the first "</tag" in it, whatever surrounds it.
function(read_inner file tag variable)
    file(READ ${file} text)
    string(TOLOWER "${text}" lower)
    string(FIND "${lower}" "</${tag}" inner_end)
    if(NOT inner_end EQUAL -1)
        message(FATAL_ERROR "${file} holds </${tag} and cannot stand inside the page")
    endif()
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()

set(style_link "<link rel=\"stylesheet\" href=\"index.css\">")
set(script_link "<script src=\"index.js\"></script>")
set(icon_link "href=\"icon.svg\"")
expect_in_page("${style_link}")
expect_in_page("${script_link}")
expect_in_page("${icon_link}")
read_inner(${PAGE_STYLE} style style)
read_inner(${PAGE_SCRIPT} script page_script)
read_inner(${SCRIPT} script program)

# The icon as a data address, every byte escaped: beside a file on disk there is no icon.svg,
# and a request for it would fail. Before the scripts go in, which may hold anything.
file(READ ${ICON} icon HEX)
string(REGEX REPLACE "(..)" "%\\1" icon "${icon}")
string(REPLACE "${icon_link}" "href=\"data:image/svg+xml,${icon}\"" page "${page}")
string(REPLACE "${style_link}" "<style>\n${style}</style>" page "${page}")
# The program first: the page's script finds it defined and loads nothing.
string(REPLACE "${script_link}" "<script>\n${program}\n</script>\n<script>\n${page_script}</script>"
       page "${page}")
file(WRITE ${OUT} "${page}")
