/*
 * Declares one handler per request kind. Each handler gets the host session, the raw request
 * record and the reply it fills with a status and, for some, data. The trailing number is the
 * request code, or codes, the handler serves. Handlers that serve several codes tell them apart by
 * the record's code field and pick the matching field layout. Some handlers also set session
 * flags, such as host_exits or client_leaves, rather than acting on the session's life themselves.
 */
#pragma once
// Request handlers; each is defined in its own file beside this one.

#include "host/host_session.h"

namespace vornel::host::requests {

// Answers the TCB object's name with its NUL, or the startup status when opening the design file
// failed.
void connect(HostSession& session, std::span<const std::byte> request, Reply& reply);           // 63
void open_design(HostSession& session, std::span<const std::byte> request, Reply& reply);       // 1
void close_design(HostSession& session, std::span<const std::byte> request, Reply& reply);      // 2
void flush(HostSession& session, std::span<const std::byte> request, Reply& reply);             // 62
void config_variable(HostSession& session, std::span<const std::byte> request, Reply& reply);   // 134
void same_design_file(HostSession& session, std::span<const std::byte> request, Reply& reply);  // 200
void database_attach(HostSession& session, std::span<const std::byte> request, Reply& reply);   // 93
void database_request(HostSession& session, std::span<const std::byte> request, Reply& reply);  // 176
void place_line(HostSession& session, std::span<const std::byte> request, Reply& reply);        // 5
void place_line_ex(HostSession& session, std::span<const std::byte> request, Reply& reply);     // 30
// Codes 6-8 are line strings, curves and shapes; 31-33 are the same kinds in the extended layout,
// which can return a position or the element.
void place_vertices(HostSession& session, std::span<const std::byte> request, Reply& reply);    // 6-8, 31-33
void place_ellipse(HostSession& session, std::span<const std::byte> request, Reply& reply);     // 11, 12
// Codes 13 and 38 are texts, 14 is a text node, and 15 is refused unless the file is
// three-dimensional.
void place_text(HostSession& session, std::span<const std::byte> request, Reply& reply);        // 13, 14, 15, 38
void place_bspline(HostSession& session, std::span<const std::byte> request, Reply& reply);     // 141
void open_complex(HostSession& session, std::span<const std::byte> request, Reply& reply);      // 3
void close_complex(HostSession& session, std::span<const std::byte> request, Reply& reply);     // 4
void graphic_group(HostSession& session, std::span<const std::byte> request, Reply& reply);     // 20
void read_element(HostSession& session, std::span<const std::byte> request, Reply& reply);      // 18
void read_element_at(HostSession& session, std::span<const std::byte> request, Reply& reply);   // 125
void write_element_at(HostSession& session, std::span<const std::byte> request, Reply& reply);  // 126
void delete_element(HostSession& session, std::span<const std::byte> request, Reply& reply);    // 26
// Runs the deletes of code 26 over a list of positions and answers only the failures.
void delete_batch(HostSession& session, std::span<const std::byte> request, Reply& reply);      // 201
void stroke_element(HostSession& session, std::span<const std::byte> request, Reply& reply);    // 78
void stroke_bspline(HostSession& session, std::span<const std::byte> request, Reply& reply);    // 150
void text_inquiry(HostSession& session, std::span<const std::byte> request, Reply& reply);      // 25

}  // namespace vornel::host::requests
