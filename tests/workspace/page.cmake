# Tests of the project page, new-project dialog and selectors.
lintrado_test_program(page_tests unit VRProjectModelTest.cpp ProjectFilesTest.cpp StoredProposalsTest.cpp
    HostileTargetsTest.cpp)
if(TARGET page_tests)
    # lintrado_ui for the window-free commit of a typed target.
    target_link_libraries(page_tests PRIVATE lintrado_ui)
    target_compile_definitions(page_tests PRIVATE LINTRADO_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
endif()
lintrado_test_program(page_gui_tests gui VRDocFrameGuiTest.cpp VRDocLayoutGuiTest.cpp SelectorsGuiTest.cpp DlgNewDocGuiTest.cpp
    VRDocFrameSaveGuiTest.cpp GridTestSupport.cpp PagePreviewGuiTest.cpp)
if(TARGET page_gui_tests)
    target_compile_definitions(page_gui_tests PRIVATE LINTRADO_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
endif()
# Word documents in project pages, with the in-memory Word.
lintrado_test_program(page_word_gui_tests gui WordPreviewPageGuiTest.cpp)
if(TARGET page_word_gui_tests)
    target_link_libraries(page_word_gui_tests PRIVATE lintrado_fake_word)
endif()
# Confirming translations sentence by sentence with real keys: the project, the memory and its file.
lintrado_test_program(confirming_gui_tests gui ConfirmingGuiTest.cpp)
if(TARGET confirming_gui_tests)
    target_compile_definitions(confirming_gui_tests PRIVATE LINTRADO_DATA_DIR="${CMAKE_SOURCE_DIR}/Data")
endif()
# Translated pages hold only their own markup, whichever way a translation came.
lintrado_test_program(safe_output_gui_tests gui SafeOutputGuiTest.cpp)
if(TARGET safe_output_gui_tests)
    target_compile_definitions(safe_output_gui_tests PRIVATE LINTRADO_DATA_DIR="${CMAKE_SOURCE_DIR}/Data")
endif()
# A user's script handlers while the translator types: one that never ends is switched off once.
lintrado_test_program(script_handlers_gui_tests gui ScriptHandlersGuiTest.cpp)
if(TARGET script_handlers_gui_tests)
    target_compile_definitions(script_handlers_gui_tests PRIVATE LINTRADO_DATA_DIR="${CMAKE_SOURCE_DIR}/Data")
endif()
# What the memory puts into a segment reads as the page does: pre-filled or used, then confirmed.
lintrado_test_program(proposal_shape_gui_tests gui ProposalShapeGuiTest.cpp)
if(TARGET proposal_shape_gui_tests)
    target_compile_definitions(proposal_shape_gui_tests PRIVATE LINTRADO_DATA_DIR="${CMAKE_SOURCE_DIR}/Data")
endif()
