; The demo game's main script. It shows what the script engine does: a second task that
; counts in a global variable, a function with arguments, an array, strings with
; insertions, a save slot, a file from an archive, and message boxes that report it all.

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

; Wait for the worker, a tenth of a second at a time.
waiting:
        lab worker_done
        var counter
        int 3
        op <
        cmd ifgoto
        int 100
        cmd wait
        lab waiting
        cmd goto
worker_done:
        cmd gettime
        var started
        op -
        str "the worker counted to {$counter}; the demo ran for {} ms"
        call report

; The title: the emblem floats across the sky; the yellow button (or Return) paints a stripe
; onto the sky, the red one (or Escape) ends the game. The keys 1 to 6 start the pieces that
; show the engine's other abilities, each a task of its own: 1 a masked transition and a
; cross-fade, 2 a zoom and mosaics, 3 a turning picture and a perspective floor, 4 Japanese
; text and a typed name, 5 music, a voice and sounds, 6 a run of picture and sprite effects
; (toning, colour tables, dissolves, ripples, a card turn, sprite groups, the wave). Left
; alone for a minute, the game shows what it checked and ends.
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

; held_digit(): which of the keys 1 to 6 is held (the lowest), 0 for none.
held_digit:
        var digit_code
        int 1
        op =
        op ;
next_digit:
        lab no_digit
        var digit_code
        int 6
        op <=
        cmd ifgoto
        lab digit_up
        int 0x130           ; the key codes 0x131 to 0x136: virtual keys '1' to '6'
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
        var piece_slot
        str "effects_demo"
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
