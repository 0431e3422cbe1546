# cmake -DCHECK=<CheckLayering.cmake> -DFIXTURE=<folder> -P ExpectRefusals.cmake
# The check must refuse each of the fixture's bad includes, by name, and nothing it allows.
execute_process(COMMAND ${CMAKE_COMMAND} -DRULES=${FIXTURE}/rules.txt -DSOURCE_DIR=${FIXTURE} -P ${CHECK}
    RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE out)
string(APPEND output "${out}")
# CMake wraps its messages: compare with every run of white space as one space.
string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
if(result EQUAL 0)
    message(FATAL_ERROR "the check passed a tree with forbidden includes")
endif()
set(expected
    "low/Quoted.cpp: low -> high (\"high/High.h\") is against the module order"
    "low/Angle.cpp: low -> high (\"high/High.h\") is against the module order"
    "low/QuotedDots.cpp: \"low/../high/High.h\" reaches outside the include roots"
    "low/AngleDots.cpp: \"low/../../app/Sorvo.h\" reaches outside the include roots"
    "low/Absolute.cpp: \"/usr/include/high/High.h\" reaches outside the include roots")
foreach(line ${expected})
    string(FIND "${output}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "not refused: ${line}\nthe check said:\n${output}")
    endif()
endforeach()
if(output MATCHES "high/Allowed.cpp")
    message(FATAL_ERROR "an allowed include was refused:\n${output}")
endif()
