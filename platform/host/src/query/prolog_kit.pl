/*  The Prolog side of the "kit=pl" query kit.

    The host calls the exported predicates through the foreign interface. All have the form
    Name(+Inputs..., -Texts, -Outcome, -Reason) and are det: they never fail and never raise,
    but report how the work went in Outcome (ok, failed or error) and, for an error, a
    one-line Reason (a string) that the host turns into its diagnostic. Goals and variable
    names arrive as text and are only ever read as terms (term_string/3 with
    variable_names), never spliced into other code.

    Each script is loaded into a module of its own, named by the script's absolute path, so
    that two scripts defining the same predicate do not clobber each other; loading the
    same script again (another query, another scene) reloads that module. A query runs its
    goals and loads its packages in the module of the last script it loaded (`user` before
    that). Script modules see everything in `user`, as any module does.
*/
:- module(dvquery_kit,
          [ dvq_load_script/4,   % +File, -[Module], -Outcome, -Reason
            dvq_load_package/5,  % +Module, +File, -[], -Outcome, -Reason
            dvq_load_library/5,  % +Module, +Name, -[], -Outcome, -Reason
            dvq_answers/7,       % +Module, +Query, +Max, +InferenceLimit, -Texts, -Outcome, -Reason
            dvq_run/6            % +Module, +Query, +InferenceLimit, -[], -Outcome, -Reason
          ]).
:- use_module(library(solution_sequences), [limit/2]).

% dvquery_say(+Line) is the host's diagnostic sink, a foreign predicate that the host
% defines in this module before loading it.

:- thread_local
    loading/0,          % a script or package is being loaded by this thread
    load_message/2,     % Kind, Message or line printed while loading
    in_hook/0,          % guards the message hook against its own messages
    busy/0.             % the host is inside one of the exported predicates

%!  dvq_load_script(+File, -Texts, -Outcome, -Reason) is det.
%
%   Loads a script into its own module, all or nothing: when the load raises or prints an
%   error (a syntax error, a directive that raises), whatever part of the file got in is
%   unloaded again, so no half-read script stays behind. Loading a script again starts it
%   afresh: the facts its goals asserted are dropped first. Texts is [Module].
dvq_load_script(File, Texts, Outcome, Reason) :-
    guarded(load_script(File, Texts), Outcome, Reason).

load_script(File, [Module], ok, "") :-
    readable_file(File, Path),
    atom_string(Path, Module),
    forget_asserted(Path),
    load_all_or_nothing(Path, Path).

forget_asserted(Module) :-
    forall(( current_predicate(_, Module:Head),
             predicate_property(Module:Head, dynamic),
             predicate_property(Module:Head, implementation_module(Module))
           ),
           retractall(Module:Head)).

%!  dvq_load_package(+Module, +File, -Texts, -Outcome, -Reason) is det.
%
%   Loads a package file into Module, all or nothing, as use_module/1 would.
dvq_load_package(Module, File, [], Outcome, Reason) :-
    guarded(load_package(Module, File), Outcome, Reason).

load_package(ModuleText, File, ok, "") :-
    atom_string(Module, ModuleText),
    readable_file(File, Path),
    load_all_or_nothing(Module, Path).

readable_file(File, Path) :-
    (   absolute_file_name(File, Path,
                           [ file_type(prolog), access(read), file_errors(fail) ])
    ->  true
    ;   throw(dvq_error("no such file, or not readable"))
    ).

load_all_or_nothing(Module, Path) :-
    loading_messages(load_files(Module:Path, [if(true), encoding(utf8)]), Errors),
    (   Errors == []
    ->  true
    ;   catch(unload_file(Path), _, true),
        throw(dvq_load_errors(Errors))
    ).

%!  dvq_load_library(+Module, +Name, -Texts, -Outcome, -Reason) is det.
%
%   Loads library(Name) and imports it into Module, as use_module/1 would.
dvq_load_library(Module, Name, [], Outcome, Reason) :-
    guarded(load_library(Module, Name), Outcome, Reason).

load_library(ModuleText, NameText, ok, "") :-
    atom_string(Module, ModuleText),
    atom_string(Name, NameText),
    (   absolute_file_name(library(Name), _,
                           [ file_type(prolog), access(read), file_errors(fail) ])
    ->  true
    ;   throw(dvq_error("no such library"))
    ),
    loading_messages(use_module(Module:library(Name)), Errors),
    (   Errors == []
    ->  true
    ;   throw(dvq_load_errors(Errors))
    ).

%!  dvq_answers(+Module, +Query, +Max, +InferenceLimit, -Texts, -Outcome, -Reason) is det.
%
%   Query is "X:Goal". Texts are the bindings of X, as text, of the first Max solutions of
%   Goal, in the order Prolog finds them; Goal is not asked for more. A goal that raises, or
%   runs beyond InferenceLimit, gives no texts at all.
dvq_answers(Module, Query, Max, Limit, Texts, Outcome, Reason) :-
    guarded(answers(Module, Query, Max, Limit, Texts0), Outcome, Reason),
    (   Outcome == ok
    ->  Texts = Texts0
    ;   Texts = []
    ).

answers(ModuleText, Query, Max, Limit, Texts, ok, "") :-
    atom_string(Module, ModuleText),
    parse_query(Query, Variable, Goal),
    (   Variable = variable(Var)
    ->  true
    ;   throw(dvq_error("no answer variable: write the goal as \"X:goal(X)\""))
    ),
    call_with_inference_limit(
        findall(Text, limit(Max, (Module:Goal, answer_text(Var, Text))), Texts0),
        Limit, Result),
    (   Result == inference_limit_exceeded
    ->  throw(dvq_error(format("gave up after ~D inferences", [Limit])))
    ;   Texts = Texts0
    ).

%!  dvq_run(+Module, +Query, +InferenceLimit, -Texts, -Outcome, -Reason) is det.
%
%   Runs the goal of Query ("Goal" or "V:Goal") once for its effect.
dvq_run(Module, Query, Limit, [], Outcome, Reason) :-
    guarded(run(Module, Query, Limit), Outcome, Reason).

run(ModuleText, Query, Limit, Outcome, "") :-
    atom_string(Module, ModuleText),
    parse_query(Query, _, Goal),
    (   call_with_inference_limit(Module:Goal, Limit, Result)
    ->  (   Result == inference_limit_exceeded
        ->  throw(dvq_error(format("gave up after ~D inferences", [Limit])))
        ;   Outcome = ok
        )
    ;   Outcome = failed
    ).

%!  parse_query(+Text, -Variable, -Goal) is det.
%
%   Text is "Name:Goal" when the text before the first colon is a Prolog variable name,
%   else the whole text is the goal ("lists:append(...)" stays a qualified goal). Variable
%   is variable(Var) for the variable of that name in Goal, or none for "_" and for a goal
%   without a name.
parse_query(Text, Variable, Goal) :-
    split_query(Text, Name, GoalText),
    catch(term_string(Goal, GoalText, [variable_names(Bindings)]),
          error(syntax_error(What), _),
          % The host names the goal; the position context would repeat it over lines.
          throw(error(syntax_error(What), _))),
    (   Goal == end_of_file
    ->  throw(dvq_error("empty goal"))
    ;   callable(Goal)
    ->  true
    ;   throw(dvq_error("the goal is not callable"))
    ),
    (   Name == none
    ->  Variable = none
    ;   Name == '_'
    ->  Variable = none
    ;   memberchk(Name=Var, Bindings)
    ->  Variable = variable(Var)
    ;   throw(dvq_error(format("the variable ~w does not occur in the goal", [Name])))
    ).

split_query(Text, Name, GoalText) :-
    (   once(sub_string(Text, Before, 1, After, ":")),
        sub_string(Text, 0, Before, _, Head),
        normalize_space(atom(Name0), Head),
        variable_name(Name0)
    ->  Name = Name0,
        sub_string(Text, _, After, 0, GoalText)
    ;   Name = none,
        GoalText = Text
    ).

variable_name(Name) :-
    atom_chars(Name, [First|Rest]),
    char_type(First, prolog_var_start),
    forall(member(C, Rest), char_type(C, prolog_identifier_continue)).

%   Atoms and strings without quotes, numbers as written, other terms as write/1 has them.
answer_text(Value, Text) :-
    format(string(Text), "~w", [Value]).

%!  guarded(:Work, -Outcome, -Reason) is det.
%
%   Runs Work(Outcome, Reason), turning every exception into Outcome = error and a Reason.
guarded(Work, Outcome, Reason) :-
    setup_call_cleanup(
        asserta(busy),
        catch(( call(Work, Outcome0, Reason0) -> true
              ; Outcome0 = failed, Reason0 = ""
              ),
              Error,
              ( Outcome0 = error, reason_text(Error, Reason0) )),
        retract(busy)),
    Outcome = Outcome0,
    Reason = Reason0.

reason_text(Error, Text) :-
    catch(reason_text_(Error, Text0), _, Text0 = "unprintable exception"),
    !,
    Text = Text0.
reason_text(_, "unprintable exception").

reason_text_(dvq_error(format(Format, Args)), Text) :-
    !,
    format(string(Text), Format, Args).
reason_text_(dvq_error(Text0), Text) :-
    !,
    Text = Text0.
reason_text_(dvq_load_errors([First|More]), Text) :-
    !,
    message_line(First, Line),
    length(More, N),
    (   N =:= 0
    ->  Text = Line
    ;   N =:= 1
    ->  format(string(Text), "~w (and 1 more error)", [Line])
    ;   format(string(Text), "~w (and ~d more errors)", [Line, N])
    ).
reason_text_(Error, Text) :-
    Error = error(resource_error(_), _),
    !,
    % The first line; the others list the stacks and frames.
    message_line(Error, Full),
    split_string(Full, "\n", "", [Text|_]).
reason_text_(Error, Text) :-
    Error = error(_, _),
    !,
    message_line(Error, Text).
reason_text_('$aborted', "aborted") :-
    !.
reason_text_(Ball, Text) :-
    format(string(Text), "uncaught exception ~q", [Ball]).

message_line(Message, Line) :-
    message_to_string(Message, Line).

%!  loading_messages(:Load, -Errors) is det.
%
%   Runs Load while the message hook keeps the errors and warnings it prints. Errors are
%   returned in the order they came (an exception of Load counts as one more). Warnings are
%   said only when the load had no errors: a file that does not load gets one line.
loading_messages(Load, Errors) :-
    setup_call_cleanup(
        asserta(loading),
        catch(Load, Error, assertz(load_message(error, Error))),
        retract(loading)),
    findall(Kind-Message, retract(load_message(Kind, Message)), Messages),
    findall(E, member(error-E, Messages), Errors),
    (   Errors == []
    ->  forall(member(warning-Line, Messages), dvquery_say(Line))
    ;   true
    ).

%   The engine's own error and warning messages become single host diagnostic lines
%   instead of the multi-line text Prolog would print; while a file loads, they are kept
%   (see loading_messages/2).
:- multifile user:message_hook/3.
user:message_hook(Message, Kind, _Lines) :-
    dvquery_kit:take_message(Message, Kind).

take_message(Message, Kind) :-
    memberchk(Kind, [error, warning]),
    \+ in_hook,
    setup_call_cleanup(asserta(in_hook), handle_message(Message, Kind), retract(in_hook)).

handle_message(Message, error) :-
    loading,
    !,
    assertz(load_message(error, Message)).
handle_message(Message, Kind) :-
    catch(message_line(Message, Text0), _, fail),
    (   source_location(File, Line),
        \+ sub_string(Text0, 0, _, _, File)
    ->  format(string(Text), "~w: ~w:~d: ~w", [Kind, File, Line, Text0])
    ;   format(string(Text), "~w: ~w", [Kind, Text0])
    ),
    (   loading
    ->  assertz(load_message(Kind, Text))
    ;   dvquery_say(Text)
    ).

%   A script must not end the host: halt/0,1 from within a query is cancelled (halt then
%   fails). The host's own exit is not affected.
:- at_halt(keep_host_running).

keep_host_running :-
    busy,
    !,
    dvquery_say("a script asked to halt; the host goes on"),
    cancel_halt("a script may not end the host").
keep_host_running.

%   Scripts run without a user: reading user_input gives end of file, and the tracer, if a
%   script switches it on, is switched off again instead of prompting.
init_kit :-
    open_string("", Empty),
    set_stream(Empty, alias(user_input)),
    set_prolog_flag(debug_on_error, false).

:- multifile user:prolog_trace_interception/4.
user:prolog_trace_interception(_Port, _Frame, _Choice, nodebug).

:- initialization(init_kit).
