# The employee editor, photo viewer and employee picker.
target_sources(hrcore PRIVATE
    personnel/contractlaw.cpp
    personnel/employeerecord.cpp
    personnel/employeesave.cpp
    personnel/newestrecord.cpp
    personnel/employeepickerquery.cpp
)
target_sources(hrui PRIVATE
    personnel/employeeeditorcommands.cpp
    personnel/employeephoto.cpp
    personnel/moneyedit.cpp
    personnel/tdlgempxz.cpp
    personnel/tfrmempedit.cpp
    personnel/tfrmimagedisp.cpp
)
