# The MCP client test installs the official client library with npm into the build folder,
# never into the source tree.
target_compile_definitions(cli_tests PRIVATE
  BRINQUELL_MCP_CLIENT_SOURCE="${CMAKE_CURRENT_SOURCE_DIR}/mcp-client"
  BRINQUELL_MCP_CLIENT_DIR="${CMAKE_CURRENT_BINARY_DIR}/mcp-client")
