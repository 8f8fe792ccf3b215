# engine: window-free, part of lintrado_core.
list(APPEND LINTRADO_CORE_SOURCES
    engine/XLIFFDTD.cpp
    engine/Convertor_segment.cpp
    engine/VRMemDocStatistics.cpp
    engine/InlineCodes.cpp
    engine/CodeIdentity.cpp
    engine/InlineMarkup.cpp
    engine/VRMemDoc.cpp
    engine/MemDocCodeForm.cpp
    engine/VRMemDocIndex.cpp
    engine/MemDocLoadIndexer.cpp
    engine/MemDocQuery.cpp
    engine/MemDocLookupPool.cpp
    engine/VRMemDocManager.cpp
    engine/Convertor.cpp
    engine/OutputText.cpp
    engine/ConvertorRegistry.cpp
    engine/ConvertorPreview.cpp
    engine/Convertor_html.cpp
    engine/HTMLReferences.cpp
    engine/Convertor_txt.cpp
    engine/SourceSize.cpp
    engine/VRProjectModel.cpp
    engine/TargetCodes.cpp
    engine/XLIFFValidity.cpp
    engine/SegmentNotes.cpp
    engine/TargetEdgeCodes.cpp
    engine/OutputName.cpp
    engine/PairIdentity.cpp
    engine/StoredMatches.cpp
    engine/ProposalShape.cpp
)
# engine windows: the convertors' preview windows, part of lintrado_ui.
list(APPEND LINTRADO_UI_SOURCES
    engine/ConvertorPreviewWx.cpp
    engine/TextPreviewWx.cpp
)
# A new memory names the program's version in its header.
set_source_files_properties(engine/VRMemDoc.cpp PROPERTIES COMPILE_DEFINITIONS "LINTRADO_VERSION=\"${PROJECT_VERSION}\"")
# A new project file names the program's version as its tool-version.
set_source_files_properties(engine/Convertor.cpp PROPERTIES COMPILE_DEFINITIONS "LINTRADO_VERSION=\"${PROJECT_VERSION}\"")
# The Word convertor over our own automation interface, and its preview panel.
list(APPEND LINTRADO_CORE_SOURCES
    engine/Convertor_word.cpp
    engine/EmbedWord.cpp
)
list(APPEND LINTRADO_UI_SOURCES
    engine/EmbedWordWx.cpp
)
# The named character references of HTML, from the list Python carries.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(LINTRADO_HTML_REFERENCE_TABLE ${CMAKE_BINARY_DIR}/engine_gen/HTMLReferenceTable.cpp)
add_custom_command(
    OUTPUT ${LINTRADO_HTML_REFERENCE_TABLE}
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/gen_html_references.py ${LINTRADO_HTML_REFERENCE_TABLE}
    COMMAND ${CMAKE_COMMAND} -E touch ${LINTRADO_HTML_REFERENCE_TABLE}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_html_references.py
    COMMENT "Generating the table of HTML's named character references"
    VERBATIM)
list(APPEND LINTRADO_CORE_SOURCES ${LINTRADO_HTML_REFERENCE_TABLE})
