// The ESC m commands: each reads its parameters and string exactly, then
// program selection and deletion update the program list (with the
// identification reply for a new program), commands that create or
// activate something drop queued input requests, and the command goes to
// the route its module installed.
#include <cstring>
#include <new>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "client/protocol/handlers.h"
#include "client/protocol/host_limits.h"
#include "client/protocol/interpreter.h"
#include "client/settings/client_texts.h"

namespace veslink {

namespace {
constexpr std::string_view kNames[kGuiCommandCount] = {
    "mpi", "mpd", "mcw", "maw", "mdw", "muw", "mtw", "mxw", "mcf", "maf", "mdf", "muf",
    "mhf", "mif", "mid", "mib", "mir", "mic", "mvf", "mrc", "mrh", "mrm", "mrt", "mrs",
    "mrx", "mcc", "mdc", "mmc", "mnm", "mns", "mnh", "mgv", "mrv", "msv", "mdv", "mre",
    "mft", "msi", "mei", "mex", "mep", "mer", "met", "mes", "mxv"};

bool cancels_input_requests(GuiCommandId id) {
  switch (id) {
    case GuiCommandId::SelectProgram:
    case GuiCommandId::DeleteProgram:
    case GuiCommandId::BlankWindowArea:
    case GuiCommandId::ShowWindow:
    case GuiCommandId::DeleteWindow:
    case GuiCommandId::FieldInput:
    case GuiCommandId::GridCellInput:
    case GuiCommandId::WindowActionWait:
    case GuiCommandId::ButtonChoice:
    case GuiCommandId::CharacterInput:
    case GuiCommandId::SetFieldContents:
      return true;
    default:
      return false;
  }
}

ProgramChange select_program(Interpreter& in, const CommandParams& p) {
  if (p.P == 0) return ProgramChange::Kept;
  if (in.programs.find(p.P)) {
    in.programs.select(p.P);
    return ProgramChange::Selected;
  }
  in.programs.create(p.P, static_cast<int>(p.F), (p.D & 1) != 0);
  IdentificationFacts facts;
  facts.mail_notify = in.ui.mail_notify && in.ui.mail_notify();
  facts.with_address = (p.A & 0xFF) != 0 && in.ui.tcp_transport && in.ui.tcp_transport();
  if (facts.with_address && in.ui.local_address) facts.local_address = in.ui.local_address();
  in.replies.send(identification_reply(kClientVersion, facts));
  return ProgramChange::Created;
}

ProgramChange delete_program(Interpreter& in, const CommandParams& p) {
  if (!in.programs.remove(p.P)) return ProgramChange::NotFound;
  if (in.routes.local.program_deleted) in.routes.local.program_deleted(p.P);
  return in.programs.empty() ? ProgramChange::DeletedLast : ProgramChange::Deleted;
}

void run_gui_command(Interpreter& in) {
  const GuiCommandId id = in.pending_command;
  // The route may run a nested event loop during which further commands
  // arrive: it works on its own copy of the parameters and the string (on
  // the stack when the string is short, as most are).
  const CommandParams params = in.params;
  char short_copy[256];
  std::string long_copy;
  std::optional<std::string_view> string;
  if (auto s = command_string(in.params, in.message_buffer)) {
    if (s->size() <= sizeof short_copy) {
      std::memcpy(short_copy, s->data(), s->size());
      string.emplace(short_copy, s->size());
    } else {
      long_copy.assign(*s);
      string.emplace(long_copy);
    }
  }

  if (cancels_input_requests(id)) in.cancel_input_requests();

  ProgramChange change = ProgramChange::None;
  if (id == GuiCommandId::SelectProgram) {
    change = select_program(in, params);
  } else if (id == GuiCommandId::DeleteProgram) {
    if (params.P == 0) return;
    change = delete_program(in, params);
  }

  // The string goes into the call in place: a copy of the optional just
  // written would read it back before its stores are done, a stall on every
  // command.
  GuiCall call{id, params, std::nullopt, in, in.replies, change};
  if (string) call.string.emplace(string->data(), string->size());
  if (const GuiRoute& route = in.routes[id]) {
    route(call);
  } else {
    answer_as_missing(call);
  }

  if (change == ProgramChange::DeletedLast) in.leave_gui_mode();
}

}  // namespace

std::string_view gui_command_name(GuiCommandId id) {
  const auto i = static_cast<std::size_t>(id);
  return i < kGuiCommandCount ? kNames[i] : std::string_view("m??");
}

void answer_as_missing(const GuiCall& call) {
  HostReplies& r = call.replies;
  const CommandParams& p = call.params;
  switch (call.id) {
    case GuiCommandId::CharacterInput:
      if (p.F > 1) return;  // not a character input at all
      r.cancel();
      return;
    case GuiCommandId::FieldInput:
    case GuiCommandId::GridCellInput:
    case GuiCommandId::WindowActionWait:
    case GuiCommandId::FieldValue:
      r.cancel();
      return;
    case GuiCommandId::ButtonChoice:
    case GuiCommandId::FileExists:
      r.no_result();
      return;
    case GuiCommandId::QueryValue:
      // The title of a window that does not exist is an empty text.
      if (p.F == 5) {
        r.text_result({});
      } else {
        r.no_result();
      }
      return;
    case GuiCommandId::ReadRegistryValue:
      r.text_result({});
      return;
    case GuiCommandId::WriteRegistryValue:
    case GuiCommandId::DeleteRegistryValue:
    case GuiCommandId::DdeOpen:
    case GuiCommandId::DdeExecute:
    case GuiCommandId::DdePoke:
    case GuiCommandId::DdeRequest:
    case GuiCommandId::DdeLastError:
      r.number_result(0);
      return;
    case GuiCommandId::FileTransfer:
      if (p.F == 7) r.no_result();
      if (p.F == 18 || p.F == 19) r.number_result(0);
      return;
    case GuiCommandId::StorePicture:
      if (!(p.F & 1)) return;
      if (!call.string || call.string->substr(0, call.string->find('\t')).empty()) {
        r.no_result();
      } else {
        r.number_result(0);
      }
      return;
    case GuiCommandId::ReportViewer:
      if (p.F >= 1 && p.F <= 3) r.no_result();
      return;
    default:
      return;
  }
}

namespace handlers {

void gui_param_hook(Interpreter& in, std::uint8_t b) {
  if (!feed_param_byte(in.params, in.message_buffer, b)) return;
  in.byte_hook = nullptr;
  const bool cut = in.message_buffer.dropped();
  try {
    run_gui_command(in);
    if (cut) report_host_limit(in, HostLimit::CommandString);
  } catch (const std::bad_alloc&) {
    // The command is dropped. Without its program record the host and the
    // client no longer agree on anything: that one ends the client.
    in.report_out_of_memory();
    if (in.pending_command == GuiCommandId::SelectProgram && in.ui.fatal) in.ui.fatal();
  }
}

std::size_t take_gui_string_run(Interpreter& in, const std::uint8_t* data, std::size_t count) {
  // CR ends the string, LF becomes CR LF and NUL is dropped: those take the
  // byte loop.
  std::size_t n = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time while none of them is one of those.
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), nul = _mm_setzero_si128();
  for (; n + 16 <= count; n += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + n));
    const unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, nul))));
    if (stops != 0) {
      n += static_cast<std::size_t>(__builtin_ctz(stops));
      in.message_buffer.append_run(reinterpret_cast<const char*>(data), n);
      return n;
    }
  }
#endif
  // Eight bytes at a time while none of them is one of those.
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  auto has_zero_byte = [](std::uint64_t v) { return ((v - kOnes) & ~v & kHigh) != 0; };
  while (n + 8 <= count) {
    std::uint64_t word;
    std::memcpy(&word, data + n, 8);
    if (has_zero_byte(word) || has_zero_byte(word ^ (kOnes * '\r')) ||
        has_zero_byte(word ^ (kOnes * '\n')))
      break;
    n += 8;
  }
  while (n < count && data[n] != '\r' && data[n] != '\n' && data[n] != 0)
    ++n;
  in.message_buffer.append_run(reinterpret_cast<const char*>(data), n);
  return n;
}

std::size_t take_gui_param_run(Interpreter& in, const std::uint8_t* data, std::size_t count) {
  return feed_param_run(in.params, in.message_buffer, data, count);
}

void start_gui_command(Interpreter& in, GuiCommandId id) {
  in.begin_command();
  in.pending_command = id;
  in.byte_hook = gui_param_hook;
}

}  // namespace handlers
}  // namespace veslink
