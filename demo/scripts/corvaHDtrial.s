; The demo game's main script. It shows what the script engine does: a second task that
; counts in a global variable, a function with arguments, an array, strings with
; insertions, a save slot, a file from an archive, maths, seeded random numbers, value types,
; arguments by reference and counted, a plain file written and read back, the task's own
; number and text, the ends of strings, a function's return address and a function left
; without returning, the screen's mode and the processor's clock, and message boxes that
; report it all.

.var counter 100            ; shared with worker.s, which fixes the same number

        str "vela demo"
        cmd caption         ; the window title
        var checks          ; the lines report() gathers
        str ""
        op =
        op ;

; A global counter that both tasks see.
        var counter
        cmd global
        var counter
        int 0
        op =
        op ;

        var started
        cmd gettime
        op =
        op ;

; A second task: worker(rounds, delay). Its slot number comes back.
        var worker_slot
        str "worker"
        int 3               ; rounds
        int 250             ; milliseconds between rounds
        cmd task
        op =
        op ;
        str "started the worker task in slot {$worker_slot}"
        call report

; A function with two arguments.
        var product
        int 6
        int 7
        call multiply
        op =
        op ;
        str "multiply(6, 7) = {$product}"
        call report

; An array of five squares and their sum.
        var squares
        int 5
        cmd dim
        var i
        int 0
        op =
        op ;
        var sum
        int 0
        op =
        op ;
fill:   lab filled
        var i
        int 5
        op <
        cmd ifgoto          ; leave the loop when i < 5 is false
        var i               ; squares[i] = i * i
        var squares
        var i
        var i
        op *
        op =
        op ;
        var sum             ; sum += squares[i]
        var i
        var squares
        op +=
        op ;
        var i
        op ++
        op ;
        lab fill
        cmd goto
filled: var last            ; the last element, right-aligned and zero-padded
        int 4
        var squares
        op =
        op ;
        str "squares of 0 to 4 add up to {$sum}; the last is {$last,-4} (full width: {$last,4,fw})"
        call report

; A save slot: the array goes into an encoded file in the save folder and comes back into
; another variable.
        var slot
        str "slot1.dat"
        int 7               ; the save folder, encoded write
        cmd fopen
        op =
        op ;
        var slot
        var squares
        cmd fsave
        var slot
        cmd fclose
        var slot
        str "slot1.dat"
        int 6               ; the save folder, encoded read
        cmd fopen
        op =
        op ;
        var slot
        var loaded
        cmd fload
        var slot
        cmd fclose
        int 4               ; the insertions take loaded[4] first, loaded[0] last
        var loaded
        int 3
        var loaded
        int 2
        var loaded
        int 1
        var loaded
        int 0
        var loaded
        str "saved the squares in slot1.dat and loaded back {}, {}, {}, {}, {}"
        call report

; A file read whole from the data archive.
        str "data\\story.txt"
        cmd fget
        call report

; String functions on text with Japanese characters.
        var greeting
        str "ようこそ、vela へ"
        op =
        op ;
        var greeting        ; the insertions take the values last pushed first
        str "、"
        cmd lefts
        var greeting
        cmd strlen
        var greeting
        str "“{}” has {} bytes; its first word is “{}”"
        call report

; Maths on reals, shown with six decimals. The insertions take the values last pushed first,
; so each line's results are pushed from its last to its first.
        int 10
        cmd log
        int 1
        cmd exp
        int 2
        int 10
        cmd pow
        int 2
        cmd pi              ; 2 × π
        int 1               ; atan2(y, x): the angle of the point (1, 1)
        int 1
        cmd atan2
        int 2
        cmd sqrt
        str "maths: sqrt(2) = {}, atan2(1, 1) = {}, pi(2) = {}, pow(2, 10) = {}, exp(1) = {}, log(10) = {}"
        call report
        int 1
        cmd atan
        int -1
        cmd acos
        real 0.5
        cmd asin
        real 0.25
        cmd pi
        cmd tan
        int 1
        cmd pi
        cmd cos
        real 0.5
        cmd pi
        cmd sin
        str "trigonometry: sin(pi(0.5)) = {}, cos(pi(1)) = {}, tan(pi(0.25)) = {}, asin(0.5) = {}, acos(-1) = {}, atan(1) = {}"
        call report
; abs and sgn keep an integer an integer and a real a real; ceil gives integers; rgb limits
; each part to 0 to 255.
        int 300
        int -5
        int 16
        cmd rgb
        int 240
        int 200
        int 80
        cmd rgb
        real -2.5
        cmd ceil
        real 2.1
        cmd ceil
        real 0.25
        cmd sgn
        int -3
        cmd sgn
        real -2.5
        cmd abs
        int -7
        cmd abs
        str "signs and rounding: abs(-7) = {}, abs(-2.5) = {}, sgn(-3) = {}, sgn(0.25) = {}, ceil(2.1) = {}, ceil(-2.5) = {}, rgb(240, 200, 80) = {}, rgb(300, -5, 16) = {}"
        call report

; Random numbers, seeded so that every run draws the same ones: seeded again with the same
; number, the generator gives the same numbers again.
        int 2026
        cmd srand
        var roll1
        int 100
        cmd rnd
        op =
        op ;
        var roll2
        int 100
        cmd rnd
        op =
        op ;
        var die             ; a die: 1 to 6
        int 6
        cmd rnd
        int 1
        op +
        op =
        op ;
        var share           ; a real from 0 up to 10
        int 10
        cmd frnd
        op =
        op ;
        int 2026
        cmd srand
        var same            ; the same four draws once more
        int 100
        cmd rnd
        var roll1
        op ==
        int 100
        cmd rnd
        var roll2
        op ==
        op &&
        int 6
        cmd rnd
        int 1
        op +
        var die
        op ==
        op &&
        int 10
        cmd frnd
        var share
        op ==
        op &&
        op =
        op ;
        int 0
        cmd rnd
        str "random numbers after srand(2026): rnd(100) = {$roll1} and {$roll2}, a die (rnd(6) + 1) = {$die}, frnd(10) = {$share}, rnd(0) = {}; after srand(2026) again the same: {$same}"
        call report

; Strings are bytes: ア is 0x83 0x41, and its second byte is an “A”. asc reads any byte,
; strstr finds only a match that starts on a character, and mid writes a byte (か is 0x82 0xA9,
; が is 0x82 0xAA).
        var kana
        str "かな"
        op =
        op ;
        var kana
        int 1
        int 0xAA
        cmd mid
        var kana
        str "アA"
        str "A"
        cmd strstr
        var greeting
        str "vela"
        cmd strstr
        str "アA"
        int 1
        cmd asc
        str "アA"
        int 0
        cmd asc
        str "strings: asc(“アA”, 0) = {}, asc(“アA”, 1) = {}; strstr finds “vela” in “{$greeting}” at byte {} and “A” in “アA” at byte {}, not inside ア; mid writes 0xAA into byte 1 of “かな”: “{}”"
        call report

; Values: typeof gives a value's type code, varpool -1 the size of the value pool.
        var pool_size
        int -1
        cmd varpool
        op =
        op ;
        lab report          ; a label difference
        lab multiply
        op -
        cmd typeof
        lab report
        cmd typeof
        void
        cmd typeof
        str "あ"
        cmd typeof
        real 1.5
        cmd typeof
        int 42
        cmd typeof
        str "values: typeof gives {} for 42, {} for 1.5, {} for “あ”, {} for void, {} for a label, {} for a label difference; the value pool has {$pool_size} cells"
        call report
; Arrays: dimsize gives the columns (0) and the rows (1); find looks for a value in a
; one-dimensional array from an index on.
        var grid            ; 2 rows of 3 columns
        int 2
        int -3
        cmd dim
        var grid            ; not one-dimensional: -2
        int 0
        int 0
        cmd find
        var squares         ; 9 from element 4 on: none
        int 9
        int 4
        cmd find
        var squares         ; 9 from the start: squares[3]
        int 9
        int 0
        cmd find
        var grid
        int 1
        cmd dimsize
        var grid
        int 0
        cmd dimsize
        var squares
        int 1
        cmd dimsize
        var squares
        int 0
        cmd dimsize
        str "arrays: the squares have {} columns and {} rows, the grid {} columns and {} rows; find(squares, 9, 0) = {}, find(squares, 9, 4) = {}, find(grid, 0, 0) = {}"
        call report

; Arguments: swap takes its two by reference and exchanges the caller's variables; sum_of
; counts what it was given with argc, which counts the destination the caller pushed first too.
        var left
        str "left"
        op =
        op ;
        var right
        str "right"
        op =
        op ;
        var left
        var right
        call swap
        var total
        int 1
        int 2
        int 3
        int 4
        call sum_of
        op =
        op ;
        str "arguments: after swap(left, right) left = {$left} and right = {$right}; sum_of(1, 2, 3, 4) = {$total}, with argc = {$sum_count} at its start"
        call report

; A plain file in the save folder, written with fwrite and read back with fread in two pieces.
; ftime tells when it was written: only whether it has a time is shown, as the time changes.
        var note
        str "はれ、のち vela"
        op =
        op ;
        var note_file
        str "note.txt"
        int 5               ; the save folder, plain write
        cmd fopen
        op =
        op ;
        var note_file
        var note
        var note
        cmd strlen          ; its bytes without the terminating zero
        cmd fwrite
        var note_file
        cmd fclose
        var note_file
        str "note.txt"
        int 4               ; the save folder, plain read
        cmd fopen
        op =
        op ;
        var note_file
        var note_head
        int 4               ; はれ: two double-byte characters
        cmd fread
        var note_file
        var note_rest
        int 100             ; more than is left: fread stops at the end of the file
        cmd fread
        var note_dated
        var note_file
        int 0               ; the year of the last write
        cmd ftime
        int 1980
        op >=
        op =
        op ;
        var note_file
        int 8               ; no such field: -1
        cmd ftime
        var note_file
        cmd fclose
        var note_rest
        cmd strlen
        var note
        cmd strlen
        str "files: wrote {} bytes of “{$note}” to note.txt in the save folder and read back “{$note_head}” and “{$note_rest}” ({} bytes); it has a time: {$note_dated}, ftime field 8 = {}"
        call report

; The task: its number, its script's name, and a text kept with it (-1 until one is set).
        var task_text_before
        int 0
        cmd tasktext
        op =
        op ;
        str "デモの主スクリプト"
        cmd tasktext
        int 0
        cmd tasktext
        int 0
        cmd filename
        cmd taskid
        str "tasks: this is task {} running {}, its text is “{}” (before it was set: {$task_text_before})"
        call report

; rights takes the end of a string: the text after a delimiter's first occurrence (the
; integer 0 when there is none), or the last n bytes (n < 0: all but the first -n).
        var greeting
        str "？"
        cmd rights
        var greeting
        int -10
        cmd rights
        var greeting
        int 2
        cmd rights
        var greeting
        str "、"
        cmd rights
        str "rights: after “、” comes “{}”, the last 2 bytes are “{}”, all but the first 10 bytes are “{}”, and after “？” there is {}"
        call report

; Functions: retaddr gives the label a function will return to (the integer 0 outside one);
; popframe leaves a function without returning to its caller, dropping what the call pushed,
; and the script goes on after it.
        var outside_return
        cmd retaddr
        op =
        op ;
        var inside_return
        call return_point
returned:
        op =
        op ;
        var returns_there   ; the label return_point gave is where its call came back to
        var inside_return
        lab returned
        op ==
        op =
        op ;
        var popped
        str "no"
        op =
        op ;
        int 1               ; two values for give_up, which popframe releases
        int 2
        call give_up
        var popped          ; never reached: give_up goes on at given_up
        str "returned"
        op =
        op ;
given_up:
        var after_pop
        cmd retaddr
        op =
        op ;
        str "functions: retaddr gives {$outside_return} outside a function and inside one the label its call returns to: {$returns_there}; give_up left through popframe: {$popped}, and retaddr after it gives {$after_pop}"
        call report

; Pictures: the sky (FE) in a frame of its own size, the emblem (FD, with an alpha channel)
; loaded in the background into a frame of its own and laid onto the sky by its alpha, a BMP
; label whose blue background is left out, and drawing: a translucent band, a line, a
; dissolve into a second frame. What the frames hold then is read back and reported.
        var sky
        int -1              ; a new frame of the picture's size
        int 0
        int 0
        str "bg\\sky"
        int 255             ; p = q = 255: copied (the picture has no alpha), no alpha channel
        int 255
        int 0               ; the screen's format (an opaque picture's own would be 24 bits)
        cmd bmpload
        op =
        op ;
        var emblem
        int -1
        int 0
        int 0
        str "bg\\emblem"
        int 0               ; p = q = 0: copied with its alpha, the frame has an alpha channel
        int 0
        int 2               ; the picture's own format: 32 bits with alpha
        cmd bmpload2        ; in the background; the next command on the frame waits for it
        op =
        op ;
        var emblem          ; the emblem onto the sky, blended by its alpha
        int 0
        int 0
        var sky
        int 240
        int 24
        int 64
        int 64
        cmd ccopy
        var sky             ; a translucent band along the bottom
        int 0
        int 200
        int 320
        int 40
        int 0x80102040
        cmd fulla
        var sky             ; a white line across it
        int 0
        int 200
        int 319
        int 200
        int 0xFFFFFFFF
        cmd frame.line
        var label
        int 160
        int 40
        int 0
        int 0
        cmd frame           ; a frame for the label
        op =
        op ;
        var label           ; green, the key colour of ccopy, under the label's blue background
        int 0
        int 0
        int 160
        int 40
        int 0x00FF00
        cmd full
        var label
        int 0
        int 0
        str "bg\\label"
        int 255             ; no alpha channel: ccopy leaves out the green key instead
        int 255
        int 0
        cmd bmpload
        var label           ; the label onto the sky, its green key left out as well
        int 0
        int 0
        var sky
        int 16
        int 16
        int 160
        int 40
        cmd ccopy
        var copy            ; a second frame, uncovered from the sky by a dissolve
        int 320
        int 240
        int 0
        int 0
        cmd frame
        op =
        op ;
        var sky
        int 0
        int 0
        var copy
        int 0
        int 0
        int 320
        int 240
        int 0
        int 128             ; half of the pattern
        cmd shucopy
        var label           ; the rightmost column the label's picture drew (green is set too)
        int 2
        cmd clip
        var sky
        int 1
        cmd framesize
        var sky
        int 0
        cmd framesize
        var sky
        int 271             ; the emblem's centre
        int 55
        cmd point
        int 0xFFFFFF
        op &
        str "pictures: the sky's pixel under the emblem is {} (0xRRGGBB); the sky is {} x {}; the label reaches column {}"
        call report
; The screen: the sky as the bottom sprite, and the emblem once more as a sprite above it,
; laid on by its alpha channel as every upper sprite is.
        var display         ; which display back end the screen is shown through
        int 320
        int 240
        int 0
        int 16              ; sprites
        cmd scrinit
        op =
        op ;
        var back
        cmd spget
        op =
        op ;
        var back            ; what it shows: all of the sky frame
        var sky
        int 0
        int 0
        int 0               ; 0: the frame's own width and height
        int 0
        cmd spset
        var back            ; where: at the top-left corner, priority 0
        int 0
        int 0
        int 0
        int 0
        int 0
        int 0
        real 0
        cmd spmove
        var badge
        cmd spget
        op =
        op ;
        var badge
        var emblem
        int 0
        int 0
        int 0
        int 0
        cmd spset
        var badge
        int 0
        int 24
        int 150
        int 0
        int 0
        int 10
        real 0
        cmd spmove
        var label
        cmd killframe
        var copy
        cmd killframe

; Wait for the worker, a tenth of a second at a time: a vsync (16 ms) and 84 ms more.
waiting:
        lab worker_done
        var counter
        int 3
        op <
        cmd ifgoto
        var vsync_answer
        cmd vsync
        op =
        op ;
        int 84
        cmd wait
        lab waiting
        cmd goto
worker_done:
        cmd gettime
        var started
        op -
        str "the worker counted to {$counter}; the demo ran for {} ms"
        call report

; The screen scrinit made, as scrmode reports it, and the processor's clock (measured at
; start, or fixed with --virtual-clock so that runs repeat).
        var clock
        cmd cpuclock
        op =
        op ;
        int -1              ; any other negative number: 1 in full screen, else 0
        cmd scrmode
        int -8              ; the colour depth
        cmd scrmode
        int -7              ; the height
        cmd scrmode
        int -6              ; the width
        cmd scrmode
        str "the screen: {} x {} pixels in {}-bit colour, full screen: {}; cpuclock: {$clock}; vsync answers {$vsync_answer}"
        call report

; Where the game keeps its saves and settings: gamestr.txt names the save folder, and the
; configuration file there brings the last run's full screen (Alt+Enter) and face back.
        cmd fontname
        str ""
        int -3              ; the save folder's path
        cmd fopen
        str "start-up: the saves and the settings are in {}; the text face is {}"
        call report

; Music: the MIDI switch, the mixer's lines (read, and a line that does not exist) and the
; game disc, found when vela is given the demo's disc image (--disc build/demo-disc/demo.cue).
        var disc_found
        cmd findcd
        op =
        op ;
        var wave_level
        int 1
        int -5
        cmd mixer
        op =
        op ;
        var no_line
        int 4
        int 0
        cmd mixer
        op =
        op ;
        var switch_now
        int 2
        cmd midisw
        op =
        op ;
        str "music: midisw answers {$switch_now}, mixer(1, -5) = {$wave_level}, mixer(4, 0) = {$no_line}, findcd = {$disc_found}"
        call report

; The title: the emblem floats across the sky; the yellow button (or Return) paints a stripe
; onto the sky, the red one (or Escape) ends the game. The keys 1 to 8 start the pieces that
; show the engine's other abilities, each a task of its own: 1 a masked transition and a
; cross-fade, 2 a zoom and mosaics, 3 a turning picture and a perspective floor, 4 Japanese
; text and a typed name, 5 music, a voice and sounds, 6 a run of picture and sprite effects
; (toning, colour tables, dissolves, ripples, a card turn, sprite groups, the wave), 7 MIDI
; music and the game disc's CD tracks, 8 the opening movie (a click skips it). Left alone for
; a minute, the game shows what it checked and ends. The pointer is a hand over the buttons,
; Tab puts it on the yellow one, and the window's close button leaves as Escape does, even
; while B holds the game in a count that never waits.
        var paint_button
        int 0xF0C850
        int 0
        call make_button
        op =
        op ;
        var quit_button
        int 0xD03030
        int 1
        call make_button
        op =
        op ;
        var paint_button
        int 200
        call place_button
        var quit_button
        int 260
        call place_button
; hitbox(x1, y1, x2, y2, w, h) is 1 when the points are less than w apart across and h down:
; a point lies on the yellow button (40 x 24 at 200, 208) when it is within 20 x 12 of the
; button's centre, (220, 220); counted in half pixels, the pixels' centres are compared, so
; that exactly the button's own pixels are on it.
        int 479             ; (239, 231), its bottom-right pixel: 2 * 239 + 1, 2 * 231 + 1
        int 463
        int 440
        int 440
        int 40
        int 24
        cmd hitbox
        int 481             ; (240, 220), the first pixel to its right
        int 441
        int 440
        int 440
        int 40
        int 24
        cmd hitbox
        str "hitbox: the pixel right of the yellow button is on it: {}, its bottom-right pixel: {}"
        call report
        var took_close      ; the close button only tells the title that the player asked
        int 2
        cmd closemode
        op =
        op ;
        var closing
        int 0
        op =
        op ;
        var pointer_shape   ; the arrow, cursor 1, until the pointer comes over a button
        int 1
        op =
        op ;
        var tab_was_down
        int 0
        op =
        op ;
        var manual_was_down
        int 0
        op =
        op ;
        var stripes
        int 0
        op =
        op ;
        var was_pressed
        int 0
        op =
        op ;
        var last_digit
        int 0
        op =
        op ;
        var title_since
        cmd gettime
        op =
        op ;
title:
        var badge           ; the emblem: one pixel further every 40 ms, back at the left edge
        int 0
        cmd gettime
        var title_since
        op -
        int 40
        op /
        int 280
        op %
        int 150
        int 0
        int 0
        int 10
        real 0
        cmd spmove
        var tab_down        ; Tab, as it goes down, puts the pointer on the yellow button
        int 0x109
        cmd key
        op =
        op ;
        lab no_tab
        var tab_down
        var tab_was_down
        op >
        cmd ifgoto
        int 220             ; the button's centre
        int 220
        cmd setmouse
        cmd msgpump         ; the window's waiting messages now: the move reaches mouse below
no_tab:
        var tab_was_down
        var tab_down
        op =
        op ;
        var pressed         ; a click is the moment the left button goes down
        int 2
        cmd mouse
        op =
        op ;
        var hit
        int -1
        int 0
        cmd mouse
        int 1
        cmd mouse
        cmd sphit
        op =
        op ;
        var wanted_shape    ; over a button the hand (cursor 3, the game's first), else the arrow
        int 1
        var hit
        var paint_button
        op ==
        var hit
        var quit_button
        op ==
        op ||
        int 2
        op *
        op +
        op =
        op ;
        lab same_shape      ; the shape changes only when it has to
        var wanted_shape
        var pointer_shape
        op !=
        cmd ifgoto
        var wanted_shape
        cmd cursor
        var pointer_shape
        var wanted_shape
        op =
        op ;
same_shape:
        lab no_click
        var pressed
        var was_pressed
        op >
        cmd ifgoto
        lab not_paint
        var hit
        var paint_button
        op ==
        cmd ifgoto
        call paint_stripe
not_paint:
        lab no_click
        var hit
        var quit_button
        op ==
        cmd ifgoto
        lab leave
        cmd goto
no_click:
        var was_pressed
        var pressed
        op =
        op ;
        var digit           ; a digit key that went down starts its piece
        call held_digit
        op =
        op ;
        lab no_piece
        var digit
        var last_digit
        op !=
        var digit
        int 0
        op !=
        op &&
        cmd ifgoto
        var digit
        call start_piece
no_piece:
        var last_digit
        var digit
        op =
        op ;
        lab no_return       ; Return (0x10D) paints, Escape (0x11B) leaves
        int 0x10D
        cmd key
        cmd ifgoto
        call paint_stripe
no_return:
        lab no_escape
        int 0x11B
        cmd key
        cmd ifgoto
        lab leave
        cmd goto
no_escape:
        var manual_down     ; M, as it goes down, opens the demo's manual with the desktop: the
        int 0x14D           ; player sees what will be opened and says yes or no first
        cmd key
        op =
        op ;
        lab no_manual
        var manual_down
        var manual_was_down
        op >
        cmd ifgoto
        str "manual.html"
        str ""
        cmd shellexec
no_manual:
        var manual_was_down
        var manual_down
        op =
        op ;
        var closing         ; 1 once after each press of the close button
        int 0
        cmd closemode
        op =
        op ;
        lab no_busy         ; B (0x142) counts without waiting until the close button
        int 0x142
        cmd key
        cmd ifgoto
        var closing
        call busy_count
        op =
        op ;
no_busy:
        lab leave
        var closing
        cmd nifgoto         ; leave when closing is not 0
        lab leave           ; a minute without leaving: the game ends by itself
        cmd gettime
        var title_since
        op -
        int 60000
        op <
        cmd ifgoto
        int 30              ; the pieces run while the title waits: short steps keep them smooth
        cmd wait
        lab title
        cmd goto
leave:
        var gave_back_close ; the close button asks again while the box is shown
        int 1
        cmd closemode
        op =
        op ;
        str "the title: stripes painted: {$stripes}; closemode 2 took the close button over (answer {$took_close}) and closemode 1 gave it back (answer {$gave_back_close}); left by the close button: {$closing}"
        call report
        int -1              ; what the game checked on its way, in one box
        int 0
        int 0
        int 0
        int 0
        int 0
        int 0
        var checks
        cmd print
        cmd end

; make_button(colour, cross): a sprite showing a 40 x 24 button of that colour, with a white
; cross on it when cross is 1. Returns the sprite.
make_button:
        var button_cross
        cmd arg
        var button_colour
        cmd arg
        var button_frame
        int 40
        int 24
        int 0
        int 0
        cmd frame
        op =
        op ;
        var button_frame
        int 0
        int 0
        int 40
        int 24
        int 0x202020
        cmd full
        var button_frame
        int 2
        int 2
        int 36
        int 20
        var button_colour
        cmd full
        lab button_drawn
        var button_cross
        cmd ifgoto
        var button_frame
        int 14
        int 6
        int 25
        int 17
        int 0xFFFFFF
        cmd frame.line
        var button_frame
        int 25
        int 6
        int 14
        int 17
        int 0xFFFFFF
        cmd frame.line
button_drawn:
        var button_sprite
        cmd spget
        op =
        op ;
        var button_sprite
        var button_frame
        int 0
        int 0
        int 0
        int 0
        cmd spset
        var button_sprite
        cmd return

; place_button(sprite, x): on the bottom row of the screen, above the emblem.
place_button:
        var place_x
        cmd arg
        var place_sprite
        cmd arg
        var place_sprite
        int 0
        var place_x
        int 208
        int 0
        int 0
        int 20
        real 0
        cmd spmove
        cmd return

; busy_count(): counts without ever waiting until the window's close button is pressed (or
; ten seconds have passed), and gives 1 when the button ended it. The task keeps the processor
; all along, yet the close button reaches it: the engine lets the window's events in while a
; task runs for long without waiting.
busy_count:
        var busy_turns
        int 0
        op =
        op ;
        var busy_since
        cmd gettime
        op =
        op ;
busy_turn:
        var busy_turns
        op ++
        op ;
        var busy_closed
        int 0
        cmd closemode
        op =
        op ;
        lab busy_done
        var busy_closed
        cmd nifgoto         ; the close button: done
        lab busy_turn
        cmd gettime
        var busy_since
        op -
        int 10000
        op <
        cmd nifgoto         ; on while less than ten seconds have passed
busy_done:
        str "busy count: {$busy_turns} turns without waiting, ended by the close button: {$busy_closed}"
        call report
        var busy_closed
        cmd return

; held_digit(): which of the keys 1 to 8 is held (the lowest), 0 for none.
held_digit:
        var digit_code
        int 1
        op =
        op ;
next_digit:
        lab no_digit
        var digit_code
        int 8
        op <=
        cmd ifgoto
        lab digit_up
        int 0x130           ; the key codes 0x131 to 0x138: virtual keys '1' to '8'
        var digit_code
        op +
        cmd key
        cmd ifgoto
        var digit_code
        cmd return
digit_up:
        var digit_code
        op ++
        op ;
        lab next_digit
        cmd goto
no_digit:
        int 0
        cmd return

; start_piece(n): starts the piece of key n as a task.
start_piece:
        var piece
        cmd arg
        lab piece_2
        var piece
        int 1
        op ==
        cmd ifgoto
        var piece_slot
        str "blend_demo"
        cmd task
        op =
        op ;
        cmd return
piece_2:
        lab piece_3
        var piece
        int 2
        op ==
        cmd ifgoto
        var piece_slot
        str "zoom_demo"
        cmd task
        op =
        op ;
        cmd return
piece_3:
        lab piece_4
        var piece
        int 3
        op ==
        cmd ifgoto
        var piece_slot
        str "rotate_demo"
        int 90              ; rounds
        int 33              ; milliseconds between them
        cmd task
        op =
        op ;
        cmd return
piece_4:
        lab piece_5
        var piece
        int 4
        op ==
        cmd ifgoto
        var piece_slot
        str "text_demo"
        cmd task
        op =
        op ;
        cmd return
piece_5:
        lab piece_6
        var piece
        int 5
        op ==
        cmd ifgoto
        var piece_slot
        str "sound_demo"
        cmd task
        op =
        op ;
        cmd return
piece_6:
        lab piece_7
        var piece
        int 6
        op ==
        cmd ifgoto
        var piece_slot
        str "effects_demo"
        cmd task
        op =
        op ;
        cmd return
piece_7:
        lab piece_8
        var piece
        int 7
        op ==
        cmd ifgoto
        var piece_slot
        str "music_demo"
        cmd task
        op =
        op ;
        cmd return
piece_8:
        var piece_slot
        str "movie_demo"
        cmd task
        op =
        op ;
        cmd return

; paint_stripe(): a band of the next colour across the sky, eight rows under the last.
paint_stripe:
        var sky
        int 0
        int 60
        var stripes
        int 8
        op *
        op +
        int 320
        int 6
        int 0x3060C0
        var stripes
        int 0x203010
        op *
        op +
        cmd full
        var stripes
        op ++
        op ;
        cmd return

; multiply(a, b): a * b. Arguments arrive last first.
multiply:
        var b
        cmd arg
        var a
        cmd arg
        var a
        var b
        op *
        cmd return

; swap(a, b): exchanges two variables or elements, taken by reference.
swap:
        var swap_second
        cmd argref
        var swap_first
        cmd argref
        var swap_kept
        var swap_first
        op =
        op ;
        var swap_first
        var swap_second
        op =
        op ;
        var swap_second
        var swap_kept
        op =
        op ;
        var swap_first
        cmd unref
        var swap_second
        cmd unref
        cmd return

; sum_of(values...): the sum of every value the calling statement pushed above its
; destination. argc, kept in sum_count, counts the destination as well.
sum_of:
        var sum_count
        cmd argc
        op =
        op ;
        var sum_total
        int 0
        op =
        op ;
next_addend:
        lab added_up
        cmd argc
        int 1
        op >
        cmd ifgoto
        var sum_addend
        cmd arg
        var sum_total
        var sum_addend
        op +=
        op ;
        lab next_addend
        cmd goto
added_up:
        var sum_total
        cmd return

; return_point(): what retaddr gives inside a function.
return_point:
        cmd retaddr
        cmd return

; give_up(values...): leaves through popframe, which forgets the return address and releases
; the values its calling statement pushed, and goes on at given_up in the main script.
give_up:
        var popped
        str "yes"
        op =
        op ;
        cmd popframe
        lab given_up
        cmd goto

; report(text): adds a line to what the game shows in a box captioned 情報 when it ends.
report:
        var report_text
        cmd arg
        var checks
        var checks
        var report_text
        op +
        int 10              ; a line break (a literal one would start an insertion)
        cmd chr
        op +
        op =
        op ;
        cmd return
