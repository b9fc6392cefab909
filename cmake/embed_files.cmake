# Writes a C++ source that holds files as byte arrays, for quorvel-serve's
# page (src/serve/page_assets.h). Run as a script at build time:
#   cmake -DOUTPUT=file.cpp -DASSET_LIST=list.txt -P embed_files.cmake
# The list holds a line "name|type|path" a file; with none the page is
# marked as not built.
file(STRINGS ${ASSET_LIST} ASSETS)
set(arrays "")
set(rows "")
set(index 0)
foreach(asset IN LISTS ASSETS)
  string(REPLACE "|" ";" parts "${asset}")
  list(GET parts 0 name)
  list(GET parts 1 type)
  list(GET parts 2 path)
  file(READ ${path} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char asset${index}[] = {${bytes}0};\n")
  string(APPEND rows "    {\"${name}\", \"${type}\", {reinterpret_cast<const char*>(asset${index}), ${size}}},\n")
  math(EXPR index "${index} + 1")
endforeach()
if(index EQUAL 0)
  set(built false)
  set(rows "    {\"\", \"\", {}},\n")
else()
  set(built true)
endif()
file(WRITE ${OUTPUT}.new "// Written by cmake/embed_files.cmake at build time.
#include \"serve/page_assets.h\"

namespace quorvel {

namespace {

${arrays}
const PageAsset assets[] = {
${rows}};

}  // namespace

bool PageBuilt() { return ${built}; }

const PageAsset* FindPageAsset(std::string_view name) {
  if (!PageBuilt()) return nullptr;
  for (const PageAsset& asset : assets) {
    if (asset.name == name) return &asset;
  }
  return nullptr;
}

}  // namespace quorvel
")
# Written over only when changed: what includes it is not built again.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
