/*  The Prolog side of the "kit=pl" query kit.

    The host calls the exported predicates through the foreign interface. All have the form
    Name(+Limits, +Inputs..., -Texts, -Outcome, -Reason) and are det: they never fail and
    never raise, but report how the work went in Outcome (ok, failed or error) and, for an
    error, a one-line Reason (a string) that the host turns into its diagnostic. Goals and
    variable names arrive as text and are only ever read as terms (term_string/3 with
    variable_names), never spliced into other code.

    Each script is loaded into a module of its own, named by the script's absolute path, so
    that two scripts defining the same predicate do not clobber each other; loading the
    same script again (another query, another scene) reloads that module. A query runs its
    goals and loads its packages in the module of the last script it loaded (`user` before
    that). Script modules see everything in `user`, as any module does.

    Scripts are not trusted: they come with a data root, which may come from anywhere.
    They are loaded sandboxed (load_files/2 with sandboxed(true), so library(sandbox) checks
    each directive and refuses clauses for other modules), every clause body of the script's
    module is checked with safe_goal/1 once the file is in, and so is every query before it
    runs. On top of library(sandbox) the kit refuses what that library lets through but a
    presentation has no use for: module declarations and include/1 in a script (either
    would let the file's clauses escape its module or be read unchecked), and qualified
    goals into another module's non-exported predicates (`dvquery_kit:retractall(busy)`
    would reach the kit's own state). Every load and query runs within Limits,
    limits(Milliseconds, Inferences, MemoryGrowth, AnswerCharacters): a watchdog thread
    interrupts it at the wall-clock limit or when the process's memory outside the Prolog
    stacks grew by more than MemoryGrowth; what it prints goes to a stream with a byte
    budget kept by the host (kit_foreign.cpp).
*/
:- module(dvquery_kit,
          [ dvq_load_script/6,   % +Limits, +File, +Text, -[Module], -Outcome, -Reason
            dvq_load_package/7,  % +Limits, +Module, +File, +Text, -[], -Outcome, -Reason
            dvq_load_library/6,  % +Limits, +Module, +Name, -[], -Outcome, -Reason
            dvq_answers/7,       % +Limits, +Module, +Query, +Max, -Texts, -Outcome, -Reason
            dvq_run/6            % +Limits, +Module, +Query, -[], -Outcome, -Reason
          ]).
:- use_module(library(solution_sequences), [limit/2]).
:- use_module(library(sandbox), [safe_goal/1]).
:- use_module(library(occurs), [sub_term/2]).
:- use_module(library(lists), [member/2, last/2, append/3]).
:- use_module(library(apply), [exclude/3]).

% Foreign predicates the engine defines in this module before loading it (kit_foreign.h):
% dvquery_say/1, dvquery_open_output/1, dvquery_output_spent/0, dvquery_alert/1 and
% dvquery_resident_bytes/1.

:- thread_local
    loading/0,          % a script or package is being loaded by this thread
    untrusted_file/1,   % Path: the file being loaded is a script or package
    load_message/2,     % Kind, Message or line printed while loading
    in_hook/0,          % guards the message hook against its own messages
    answer_cut/0,       % an answer of this call was cut to the answer limit
    busy/0.             % the host is inside one of the exported predicates

:- dynamic
    watchdog_queue/1,   % the watchdog thread's queue, once it runs
    active_watch/1.     % watch(ThreadId, N): a load or query under the watchdog

%!  dvq_load_script(+Limits, +File, +Text, -Texts, -Outcome, -Reason) is det.
%
%   Loads a script, the Text of the absolute path File (the host read it), into its own
%   module, all or nothing: when the load raises or prints an error (a syntax error, a
%   directive that raises or is refused), whatever part of the file got in is unloaded
%   again, so no half-read script stays behind. Loading a script again starts it afresh:
%   the facts its goals asserted are dropped first. Texts is [Module].
dvq_load_script(Limits, File, Text, Texts, Outcome, Reason) :-
    guarded(load_script(Limits, File, Text, Texts), Outcome, Reason).

load_script(Limits, File, Text, [Module], ok, "") :-
    atom_string(Path, File),
    atom_string(Path, Module),
    forget_asserted(Path),
    load_all_or_nothing(Limits, Path, Path, Text).

forget_asserted(Module) :-
    forall(( current_predicate(_, Module:Head),
             predicate_property(Module:Head, dynamic),
             predicate_property(Module:Head, implementation_module(Module))
           ),
           retractall(Module:Head)).

%!  dvq_load_package(+Limits, +Module, +File, +Text, -Texts, -Outcome, -Reason) is det.
%
%   Loads a package file, the Text of File, into Module, all or nothing, under the same
%   rules as a script.
dvq_load_package(Limits, Module, File, Text, [], Outcome, Reason) :-
    guarded(load_package(Limits, Module, File, Text), Outcome, Reason).

load_package(Limits, ModuleText, File, Text, ok, "") :-
    atom_string(Module, ModuleText),
    atom_string(Path, File),
    load_all_or_nothing(Limits, Module, Path, Text).

load_all_or_nothing(Limits, Module, Path, Text) :-
    loading_messages(limited(Limits, load_text(Module, Path, Text)), Errors),
    (   Errors == []
    ->  true
    ;   catch(unload_file(Path), _, true),
        throw(dvq_load_errors(Errors))
    ).

load_text(Module, Path, Text) :-
    setup_call_cleanup(
        ( open_string(Text, In), asserta(untrusted_file(Path)) ),
        load_files(Module:Path, [stream(In), if(true), sandboxed(true)]),
        ( retractall(untrusted_file(Path)), close(In) )),
    (   source_file_property(Path, module(FileModule))
    ->  true
    ;   FileModule = Module
    ),
    vet_file(FileModule, Path).

%!  vet_file(+Module, +Path) is det.
%
%   Checks every clause body of the predicates the file defined in Module; raises the
%   first refusal. Calls that cannot be decided yet (a predicate not defined, a goal built
%   at run time) are left to the check of each query.
vet_file(Module, Path) :-
    forall(file_predicate(Module, Path, Head), vet_predicate(Module, Head)).

file_predicate(Module, Path, Head) :-
    current_predicate(_, Module:Head),
    \+ predicate_property(Module:Head, imported_from(_)),
    predicate_property(Module:Head, file(Path)).

vet_predicate(Module, Head) :-
    forall(clause(Module:Head, Body), vet_qualified(Module, Body)),
    catch(safe_goal(Module:Head), Error, true),
    (   var(Error)
    ->  true
    ;   Error = error(permission_error(_, _, _), _)
    ->  throw(Error)
    ;   true
    ).

%!  vet_qualified(+Module, +Goal) is det.
%
%   Refuses Other:G and @(G, Other) in Goal for another module's predicates that it does
%   not export: library(sandbox) lets such a call through when G is a safe built-in, and
%   that would run the built-in (assert, retract) on the other module's data.
vet_qualified(Module, Goal) :-
    (   sub_term(Sub, Goal),
        compound(Sub),
        foreign_call(Module, Sub)
    ->  throw(error(permission_error(call, sandboxed, Sub), sandbox(Sub, [])))
    ;   true
    ).

foreign_call(Module, Other:Goal) :-
    atom(Other),
    Other \== Module,
    \+ is_absolute_file_name(Other),          % another script's module: data like its own
    callable(Goal),
    current_module(Other),
    \+ predicate_property(Other:Goal, exported).
foreign_call(Module, @(_, Other)) :-
    Other \== Module.
%   library(sandbox) allows sleep/1, but a presentation has no need to wait.
foreign_call(_, sleep(_)).
%   Attributes whose hooks run goals nobody checked: put_attr(V, freeze, Goal) runs Goal
%   when V is bound. freeze/2, dif/2 and when/2 stay, their goals checked like any call.
foreign_call(_, put_attr(_, _, _)).
foreign_call(_, put_attrs(_, _)).
%   The stacks' size is the host's to set, lower as well as higher.
foreign_call(_, set_prolog_flag(stack_limit, _)).
%   Messages are formatted outside the sandbox's view, and ~@ in one runs a goal: a message
%   a script prints or formats must be known whole when the call is checked, and free of
%   the directives that call goals (unsafe_message/1).
foreign_call(_, Goal) :-
    message_goal(Goal, Message),
    \+ ( ground(Message), \+ unsafe_message(Message) ).

message_goal(print_message(_, Message), Message).
message_goal(message_to_string(Message, _), Message).
message_goal(message_to_codes(Message, _, _), Message).
message_goal(print_message_lines(_, _, Lines), Lines).

%!  unsafe_message(@Term) is semidet.
%
%   True when Term holds text with a format directive that calls a goal or a hook (~@, ~p,
%   ~W), anywhere inside it, or is too odd to look through (cyclic, or too deep for the
%   stacks). Messages made of such terms are never formatted.
unsafe_message(Term) :-
    (   cyclic_term(Term)
    ->  true
    ;   catch(holds_formatting(Term), _, true)
    ),
    !.

holds_formatting(Term) :-
    var(Term),
    !,
    fail.
holds_formatting(Term) :-
    (   atom(Term)
    ;   string(Term)
    ),
    !,
    formatting_text(Term).
holds_formatting(Term) :-
    is_list(Term),
    !,
    (   Term = [_|_],
        catch(text_to_string(Term, Text), _, fail)
    ->  formatting_text(Text)
    ;   member(Element, Term),
        holds_formatting(Element)
    ).
holds_formatting(Term) :-
    compound(Term),
    compound_name_arguments(Term, _, Arguments),
    member(Argument, Arguments),
    holds_formatting(Argument),
    !.

formatting_text(Text) :-
    member(Directive, ["~@", "~p", "~W"]),
    sub_string(Text, _, _, _, Directive),
    !.

%   What library(sandbox) lets a file do that the kit refuses: naming a module that
%   exists already (its clauses would go into `prolog` or `user`, say), including other
%   files (read without the kit's checks on files), and adding clauses to a predicate that
%   another file defines or that is multifile (a hook of the system or of the kit). The
%   hook lives in `system`, which the sandbox does not check as part of the script.
:- multifile system:term_expansion/2.
system:term_expansion(Term, _) :-
    prolog_load_context(source, File),
    untrusted_file(File),
    (   Term = (:- Directive)
    ->  prolog_load_context(module, Module),
        vet_qualified(Module, Directive)
    ;   true
    ),
    refused_term(Term, File),
    throw(error(permission_error(refused_term(Term), sandboxed, Term), _)).

refused_term((:- Directive), File) :-
    !,
    refused_directive(Directive, File).
refused_term(Term, File) :-
    term_head(Term, Head),
    prolog_load_context(module, Module),
    (   predicate_property(Module:Head, multifile)
    ->  true
    ;   predicate_property(Module:Head, file(Other)),
        Other \== File
    ).

refused_directive(include(_), _).
refused_directive(module(Name, _), File) :-
    foreign_module(Name, File).
refused_directive(module(Name, _, _), File) :-
    foreign_module(Name, File).

%   A module of another file, or a name the system has a use for: a library's module, a
%   system module ('$...') or one that library(sandbox) trusts by name. Any of these, named
%   by a script before the real one is loaded, would pass its clauses off as trusted code.
foreign_module(Name, File) :-
    (   current_module(Name)
    ->  \+ module_property(Name, file(File))
    ;   system_module_name(Name)
    ).

system_module_name(Name) :-
    \+ atom(Name),
    !.
system_module_name(Name) :-
    sub_atom(Name, 0, _, _, $),
    !.
system_module_name(Name) :-
    catch('$autoload':library_index(_, Name, _), _, fail),
    !.
system_module_name(Name) :-
    absolute_file_name(library(Name), _, [file_type(prolog), access(read), file_errors(fail)]),
    !.
system_module_name(Name) :-
    member(Declaration, [ safe_primitive(Goal), safe_meta(Goal), safe_meta(Goal, _),
                          safe_meta(Goal, _, _), safe_meta_predicate(Goal) ]),
    catch(clause(sandbox:Declaration, _), _, fail),
    nonvar(Goal),
    Goal = Name:_,
    !.

term_head((Head --> _), Plain) :-
    !,
    callable(Head),
    Head \= _:_,
    extend_head(Head, Plain).
term_head((Head :- _), Head) :-
    !,
    callable(Head),
    Head \= _:_.
term_head((Head => _), Head) :-
    !,
    callable(Head),
    Head \= _:_.
term_head(Head, Head) :-
    callable(Head),
    Head \= _:_.

extend_head(Head, Extended) :-
    Head =.. List,
    append(List, [_, _], List1),
    Extended =.. List1.

%!  dvq_load_library(+Limits, +Module, +Name, -Texts, -Outcome, -Reason) is det.
%
%   Loads library(Name) and imports it into Module, as use_module/1 would. The name may
%   come from a script, so it must be a plain path below the library directories; the
%   library itself is code installed with Prolog and loads as it is (its predicates are
%   still checked when a query calls them).
dvq_load_library(Limits, Module, Name, [], Outcome, Reason) :-
    guarded(load_library(Limits, Module, Name), Outcome, Reason).

load_library(Limits, ModuleText, NameText, ok, "") :-
    atom_string(Module, ModuleText),
    atom_string(Name, NameText),
    (   library_name(Name),
        absolute_file_name(library(Name), _,
                           [ file_type(prolog), access(read), file_errors(fail) ])
    ->  true
    ;   throw(dvq_error("no such library"))
    ),
    loading_messages(limited(Limits, use_module(Module:library(Name))), Errors),
    (   Errors == []
    ->  true
    ;   throw(dvq_load_errors(Errors))
    ).

library_name(Name) :-
    \+ is_absolute_file_name(Name),
    atomic_list_concat(Parts, /, Name),
    \+ member('..', Parts),
    \+ member('', Parts).

%!  dvq_answers(+Limits, +Module, +Query, +Max, -Texts, -Outcome, -Reason) is det.
%
%   Query is "X:Goal". Texts are the bindings of X, as text, of the first Max solutions of
%   Goal, in the order Prolog finds them; Goal is not asked for more. A goal that is
%   refused, raises, or runs beyond its limits gives no texts at all.
dvq_answers(Limits, Module, Query, Max, Texts, Outcome, Reason) :-
    guarded(answers(Limits, Module, Query, Max, Texts0), Outcome, Reason),
    (   Outcome == ok
    ->  Texts = Texts0
    ;   Texts = []
    ).

answers(Limits, ModuleText, Query, Max, Texts, ok, "") :-
    atom_string(Module, ModuleText),
    parse_query(Query, Variable, Goal),
    (   Variable = variable(Var)
    ->  true
    ;   throw(dvq_error("no answer variable: write the goal as \"X:goal(X)\""))
    ),
    Limits = limits(_, _, _, Longest),
    limited(Limits,
            ( checked(Module, Goal),
              findall(Text, limit(Max, (Module:Goal, answer_text(Longest, Var, Text))), Texts)
            )).

%!  dvq_run(+Limits, +Module, +Query, -Texts, -Outcome, -Reason) is det.
%
%   Runs the goal of Query ("Goal" or "V:Goal") once for its effect.
dvq_run(Limits, Module, Query, [], Outcome, Reason) :-
    guarded(run(Limits, Module, Query), Outcome, Reason).

run(Limits, ModuleText, Query, Outcome, "") :-
    atom_string(Module, ModuleText),
    parse_query(Query, _, Goal),
    (   limited(Limits, (checked(Module, Goal), Module:Goal))
    ->  Outcome = ok
    ;   Outcome = failed
    ).

checked(Module, Goal) :-
    vet_qualified(Module, Goal),
    safe_goal(Module:Goal).

%   A call of a predicate that nobody defined is refused when the goal is checked, as
%   library(sandbox) does: letting it pass would trust whatever a later load (a library
%   brought in by a directive) defines under that name.

%   Looking up which modules and predicates exist changes nothing; library(sandbox) is
%   stricter than needed there, and scripts use it to test what is loaded.
sandbox:(safe_primitive('$syspreds':current_module(_)) :- true).
sandbox:(safe_primitive(system:current_predicate(_)) :- true).

%!  limited(+Limits, :Goal) is semidet.
%
%   Runs Goal once within the wall clock, inference and memory bounds of Limits.
limited(limits(Milliseconds, Inferences, Memory, _), Goal) :-
    watched(Milliseconds, Memory, call_with_inference_limit(Goal, Inferences, Result)),
    (   Result == inference_limit_exceeded
    ->  throw(dvq_limit(inferences(Inferences)))
    ;   true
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

%   Atoms and strings without quotes, numbers as written, other terms as write/1 has them;
%   cut to the first Longest characters.
answer_text(Longest, Value, Text) :-
    format(string(Text0), "~w", [Value]),
    (   string_length(Text0, Length),
        Length > Longest
    ->  sub_string(Text0, 0, Longest, _, Text),
        (   answer_cut
        ->  true
        ;   assertz(answer_cut),
            format(string(Line), "an answer longer than ~D characters is cut to its first ~D",
                   [Longest, Longest]),
            dvquery_say(Line)
        )
    ;   Text = Text0
    ).

%!  watched(+Milliseconds, +MemoryGrowth, :Goal) is semidet.
%
%   Runs Goal once while the watchdog thread looks on: past Milliseconds, or when the
%   memory the process holds outside this thread's stacks grew by more than MemoryGrowth,
%   it interrupts Goal with dvq_limit(Why). The signal only acts while the watch is active
%   (limit_reached/2 checks), and the alert that wakes a sleeping thread is sent under the
%   same mutex that ends the watch, so neither can reach the thread after Goal is done.
watched(Milliseconds, Memory, Goal) :-
    watchdog(Queue),
    thread_self(Me),
    thread_property(Me, id(Id)),
    flag(dvq_watch, N, N + 1),
    Watch = watch(Id, N),
    get_time(Now),
    Deadline is Now + Milliseconds / 1000,
    memory_in_use(Me, Base),
    setup_call_cleanup(
        ( with_mutex(dvquery_watch, assertz(active_watch(Watch))),
          thread_send_message(Queue, start(Watch, Me, Deadline, Base, Memory, Milliseconds))
        ),
        once(Goal),
        ( with_mutex(dvquery_watch, retractall(active_watch(Watch))),
          thread_send_message(Queue, stop(Watch))
        )).

limit_reached(Watch, Why) :-
    (   active_watch(Watch)
    ->  throw(dvq_limit(Why))
    ;   true
    ).

%   The memory a goal can take besides its stacks: atoms, clauses, buffers of streams kept
%   in memory, as the process's resident size shows them. The Prolog stacks are bounded by
%   their own limit.
memory_in_use(Thread, Bytes) :-
    dvquery_resident_bytes(Heap),
    (   catch(thread_statistics(Thread, stack, Stacks), _, fail)
    ->  true
    ;   Stacks = 0
    ),
    Bytes is Heap - Stacks.

watchdog(Queue) :-
    (   watchdog_queue(Queue0)
    ->  Queue = Queue0
    ;   with_mutex(dvquery_watch, start_watchdog(Queue))
    ).

start_watchdog(Queue) :-
    (   watchdog_queue(Queue)
    ->  true
    ;   message_queue_create(Queue),
        thread_create(watch_loop(Queue, []), _,
                      [ alias(dvquery_watchdog), detached(true) ]),
        assertz(watchdog_queue(Queue))
    ).

%   Watches are watch(Watch, Thread, Deadline, Base, MemoryGrowth, Milliseconds). With none
%   the thread waits for the next; with some it looks at them every 20 ms.
watch_loop(Queue, Watches) :-
    (   Watches == []
    ->  thread_get_message(Queue, Message)
    ;   thread_get_message(Queue, Message, [timeout(0.02)])
    ->  true
    ;   Message = tick
    ),
    catch(update_watches(Message, Watches, Watches1), _, Watches1 = Watches),
    catch(check_watches(Watches1, Watches2), _, Watches2 = Watches1),
    watch_loop(Queue, Watches2).

update_watches(start(Watch, Thread, Deadline, Base, Memory, Ms), Watches,
               [watch(Watch, Thread, Deadline, Base, Memory, Ms)|Watches]) :- !.
update_watches(stop(Watch), Watches0, Watches) :-
    !,
    exclude(watch_of(Watch), Watches0, Watches).
update_watches(_, Watches, Watches).

watch_of(Watch, watch(Watch, _, _, _, _, _)).

check_watches(Watches0, Watches) :-
    get_time(Now),
    exclude(over_limit(Now), Watches0, Watches).

over_limit(Now, watch(Watch, Thread, Deadline, Base, Memory, Ms)) :-
    (   Now >= Deadline
    ->  interrupt(Watch, Thread, time(Ms))
    ;   memory_in_use(Thread, Used),
        Used - Base > Memory,
        % Atoms no longer referenced count until they are collected.
        garbage_collect_atoms,
        memory_in_use(Thread, Used1),
        Used1 - Base > Memory
    ->  interrupt(Watch, Thread, memory(Memory))
    ).

interrupt(Watch, Thread, Why) :-
    Watch = watch(Id, _),
    with_mutex(dvquery_watch,
               (   active_watch(Watch)
               ->  catch(thread_signal(Thread, dvquery_kit:limit_reached(Watch, Why)), _, true),
                   dvquery_alert(Id)
               ;   true
               )).

%!  guarded(:Work, -Outcome, -Reason) is det.
%
%   Runs Work(Outcome, Reason), turning every exception into Outcome = error and a Reason.
%   What Work prints goes to the host's standard output through a stream with the call's
%   output budget.
guarded(Work, Outcome, Reason) :-
    setup_call_cleanup(
        ( asserta(busy),
          retractall(answer_cut),
          current_output(Old),
          dvquery_open_output(Out),
          set_output(Out)
        ),
        catch(( call(Work, Outcome0, Reason0) -> true
              ; Outcome0 = failed, Reason0 = ""
              ),
              Error,
              ( Outcome0 = error, reason_text(Error, Reason0) )),
        ( set_output(Old),
          close(Out, [force(true)]),
          retract(busy)
        )),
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
    kit_message(Ball, Text),
    !.
reason_text_(Ball, Text) :-
    format(string(Text), "uncaught exception ~q", [Ball]).

message_line(Message, Line) :-
    kit_message(Message, Line0),
    !,
    Line = Line0.
message_line(Message, Line) :-
    unsafe_message(Message),
    !,
    format(string(Line), "refused to show a message that formats goals (~~@, ~~p or ~~W): ~W",
           [Message, [quoted(true), max_depth(6), portray(false)]]).
message_line(Message, Line) :-
    message_to_string(Message, Line).

%!  kit_message(+Message, -Line) is semidet.
%
%   The kit's own words for its refusals and limits, which name the goal refused and what
%   it was reached from instead of the sandbox's multi-line listing. They write terms with
%   ~w and ~q only, which run nothing, so a refused goal may hold any text.
kit_message(located(File, LineNo, Message), Line) :-
    message_line(Message, Text),
    (   sub_string(Text, 0, _, _, File)
    ->  Line = Text
    ;   format(string(Line), "~w:~d: ~w", [File, LineNo, Text])
    ).
kit_message(dvq_limit(time(Ms)), Line) :-
    Seconds is Ms / 1000,
    format(string(Line), "gave up after ~w s (the time limit)", [Seconds]).
kit_message(dvq_limit(inferences(N)), Line) :-
    format(string(Line), "gave up after ~D inferences", [N]).
kit_message(dvq_limit(memory(Bytes)), Line) :-
    MiB is Bytes / (1024*1024),
    format(string(Line), "gave up: took more than ~w MiB of memory (the memory limit)", [MiB]).
kit_message(error(io_error(write, _), _), Line) :-
    dvquery_output_spent,
    Line = "gave up: printed more than its output limit".
kit_message(error(permission_error(call, sandboxed, Goal), Context), Line) :-
    goal_name(Goal, Name),
    reached_from(Context, From),
    format(string(Line), "refused ~w: scripts may not call it~w", [Name, From]).
kit_message(error(permission_error(execute, sandboxed_directive, Directive), _), Line) :-
    format(string(Line), "refused directive ~q: scripts may not run it", [Directive]).
kit_message(error(permission_error(assert, sandboxed_clause, Clause), _), Line) :-
    (   Clause = (Head :- _)
    ->  true
    ;   Head = Clause
    ),
    goal_name(Head, Name),
    format(string(Line), "refused clause for ~w: a script defines predicates of its own module only",
           [Name]).
kit_message(error(permission_error(refused_term((:- Directive)), sandboxed, _), _), Line) :-
    !,
    format(string(Line), "refused directive ~q: scripts may not run it", [Directive]).
kit_message(error(permission_error(refused_term(Term), sandboxed, _), _), Line) :-
    term_head(Term, Head),
    goal_name(Head, Name),
    format(string(Line), "refused clause for ~w: a script may not add to a predicate defined elsewhere",
           [Name]).
kit_message(error(existence_error(procedure, Goal), sandbox(_, _)), Line) :-
    goal_name(Goal, Name),
    format(string(Line), "Unknown procedure: ~w", [Name]).
kit_message(error(instantiation_error, sandbox(_, Parents)), Line) :-
    reached_from(sandbox(_, Parents), From),
    format(string(Line), "refused: which goal a call runs is only known when it runs~w", [From]).

goal_name(Goal, Name) :-
    (   Goal = Module:Plain, atom(Module), is_script_module(Module)
    ->  goal_name(Plain, Name)
    ;   Goal = Module:Plain, atom(Module), callable(Plain)
    ->  functor(Plain, F, A),
        format(string(Name), "~q:~q/~d", [Module, F, A])
    ;   callable(Goal)
    ->  functor(Goal, F, A),
        format(string(Name), "~q/~d", [F, A])
    ;   format(string(Name), "~q", [Goal])
    ).

%   Script modules are named by their files; their names only make lines long.
is_script_module(Module) :-
    (   Module == user
    ->  true
    ;   is_absolute_file_name(Module)
    ).

reached_from(sandbox(_, Parents), From) :-
    is_list(Parents),
    Parents \== [],
    !,
    last(Parents, Outer),
    goal_name(Outer, Name),
    format(string(From), " (reached from ~w)", [Name]).
reached_from(_, "").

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
    !,
    % A message raised while one is handled is dropped: the engine has no terminal to
    % print it on, and Prolog would format it there.
    (   in_hook
    ->  true
    ;   setup_call_cleanup(asserta(in_hook), handle_message(Message, Kind), retract(in_hook))
    ).
take_message(_, _) :-
    % Other kinds (help, informational, ...) that a script prints are dropped: its output
    % goes through its budgeted stream only.
    busy,
    !.
take_message(Message, _) :-
    % Outside a call nothing of a script's is printed; should something still carry a
    % directive that calls a goal, it is not formatted either.
    unsafe_message(Message).

handle_message(Message, error) :-
    loading,
    !,
    (   source_location(File, Line)
    ->  assertz(load_message(error, located(File, Line, Message)))
    ;   assertz(load_message(error, Message))
    ).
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

%   A script must not end the host. The sandbox refuses halt/0,1 already; should a halt
%   still start from within a call of the kit, it is cancelled (halt then fails). The
%   state this looks at is the kit's own, which scripts cannot reach (see vet_qualified/2).
%   The host's own exit is not affected.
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
