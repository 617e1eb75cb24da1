% The script behind the script-driven menu ("menu/dots"): the menu's title, a package of
% the kit it needs, and the registered scene its second entry shows.

title('Media dots').

% Loaded before the scene is chosen; the choice below uses member/2 from it.
package(lists).

% The first of the preferred scenes; the text plug-in registers all of these.
scene(Name) :-
    member(Name, ['text/web3d', 'text/roundup', 'text/vez']),
    !.
