% The lines of the scripted text scene ("text"). The scene runs s(1) and s(2) for their
% effect, then shows every answer of run(Line), in order, twelve lines to a page.

:- dynamic topic/1.
:- dynamic chosen/1.

% s(1): the topics of this showing, in order.
s(1) :-
    retractall(topic(_)),
    assertz(topic(multimedia)),
    assertz(topic(virtual_environments)),
    assertz(topic(presence)).

% s(2): the topics that have lines to show.
s(2) :-
    retractall(chosen(_)),
    forall((topic(Topic), once(line(Topic, _))), assertz(chosen(Topic))).

run(Line) :-
    chosen(Topic),
    heading(Topic, Heading),
    (   Line = Heading
    ;   line(Topic, Text), atom_concat('    ', Text, Line)
    ;   Line = ''
    ).

heading(multimedia, 'Multimedia').
heading(virtual_environments, 'Virtual environments').
heading(presence, 'Presence').

line(multimedia, 'Text, pictures, sound and video in one presentation.').
line(multimedia, 'Codecs make moving pictures small enough to send.').
line(multimedia, 'Standards let every player read the same streams.').
line(multimedia, 'Retrieval finds a scene by what it shows, not by its name.').

line(virtual_environments, 'Worlds built from models, lights and textures.').
line(virtual_environments, 'The viewer moves and the scene answers at once.').
line(virtual_environments, 'Cameras and markers bring the real room inside.').

line(presence, 'Sixty frames a second keep the illusion whole.').
line(presence, 'Sound placed in space tells where things are.').
line(presence, 'A good demo is remembered; a slide is forgotten.').
