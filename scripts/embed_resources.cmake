# Writes the C++ file that holds the texts of resources/*.txt, keyed by the number in each
# file's name (cursor-105.txt is resource 105). Run by the build: cmake -DOUT=... -DFILES=... -P
set(body "// Made by the build from resources/*.txt; do not edit.\n#include \"platform/resource_texts.h\"\n\nnamespace vela::platform {\n\nnamespace {\n\nconstexpr ResourceText kTexts[] = {\n")
string(REPLACE " " ";" FILES "${FILES}")
foreach(file ${FILES})
  get_filename_component(name ${file} NAME_WE)
  string(REGEX MATCH "[0-9]+$" number ${name})
  file(READ ${file} text)
  string(APPEND body "    {${number}, R\"vela(${text})vela\"},\n")
endforeach()
string(APPEND body "};\n\n}  // namespace\n\nstd::span<const ResourceText> resourceTexts() { return kTexts; }\n\n}  // namespace vela::platform\n")
file(WRITE ${OUT}.tmp "${body}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
