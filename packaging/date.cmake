# RUVO_DATE: the date of the changelog's newest entry, for the manual pages and their tests.
# The manual pages carry it with the version; the signature line
# (" -- Name <mail>  Thu, 31 Dec 2026 12:00:00 +0000" becomes 2026-12-31).
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog.in signature REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX MATCH "([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9])" _ "${signature}")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
string(LENGTH "${CMAKE_MATCH_1}" dayDigits)
set(day ${CMAKE_MATCH_1})
if(dayDigits EQUAL 1)
  set(day 0${day})
endif()
if(month LESS 10)
  set(month 0${month})
endif()
set(RUVO_DATE ${CMAKE_MATCH_3}-${month}-${day})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog.in)

