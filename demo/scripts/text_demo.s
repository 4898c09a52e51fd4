; The text demo: the font dialog, then Japanese text in the chosen face in the three
; renderers, across and down the screen, an outlined caption over the sky picture, and a name
; the player types (read with inkey, the input method open), with the name of the font's face
; in the window caption. Started as a
; task by the main script:
;
;         str "text_demo"
;         cmd task
;
; It draws into a frame of its own, shows it as a sprite above the others, and ends after
; the player presses Enter (or after 30 seconds without it), greeting the name typed.

; First the player chooses the face in the font dialog (fontdialog): "これで決定" takes the
; entry selected, "元に戻そう" or the close box keep the face; everything below is drawn
; with it.
        cmd fontdialog

        var page            ; the sky, with everything drawn into it
        int -1
        int 0
        int 0
        str "bg\\sky"
        int 255
        int 255
        int 0
        cmd bmpload
        op =
        op ;

; The caption: white with a dark blue one-pixel outline, mixed over the picture.
        var page
        int 8               ; x
        int 8               ; y
        int 20              ; pitch: a double-byte character's advance
        int 20              ; height
        int 0xFFFFFF        ; colour
        int 0x102060        ; outline colour
        int -1              ; background: the picture itself
        int 0xEAE00400      ; the one-pixel outline
        str "ようこそ、文字の世界へ"
        cmd print2

; Down the right side: vertical text (a negative height), outlined and smooth.
        var page
        int 292
        int 34
        int 20
        int -20
        int 0xFFF080
        int 0x402000
        int -1
        int 0xEAE00400
        str "縦書きです。"
        cmd print2
        var page
        int 266
        int 40
        int 20
        int -20
        int 0x102040
        int 0
        int -1
        int 0               ; 0: the smooth renderer
        str "「ゆっくり」"
        cmd print2

; A band for the other renderers and the name.
        var page
        int 0
        int 152
        int 320
        int 88
        int 0x101830
        cmd full
        var page            ; the one-bit renderer: only the colour, no mixing
        int 8
        int 156
        int 16
        int 16
        int 0xFFFF80
        int 0xFF00
        str "一ビット：くっきりした文字 ABC"
        cmd print
        var page            ; smooth, mixed against black
        int 8
        int 174
        int 16
        int 16
        int 0xFFFFFF
        int 0xFF0000
        str "なめらか：黒地に混ぜる"
        cmd print
        var page            ; smooth, mixed over what the frame holds
        int 8
        int 192
        int 16
        int 16
        int 0x80FFC0
        int 0xFF
        str "なめらか：下の色に混ぜる"
        cmd print
        var page
        int 8
        int 214
        int 16
        int 16
        int 0xC0C0FF
        int 0xFF
        str "名前："
        cmd print

; The page on the screen, above the main script's sprites (the main script made the screen).
        var shown
        cmd spget
        op =
        op ;
        var shown
        var page
        int 0
        int 0
        int 0
        int 0
        cmd spset
        var shown
        int 0
        int 0
        int 0
        int 0
        int 0
        int 30              ; above the sky and the emblem
        real 0
        cmd spmove

; The face the text is drawn with, in the caption. autofontsel makes the first listed font
; whose name contains a text the face: given the face's own name it finds that font (1) and the
; face stays; given a name no font has it answers 0 and changes nothing.
        var face
        cmd fontname
        op =
        op ;
        var face_found
        var face
        cmd autofontsel
        op =
        op ;
        var no_face
        str "どこにもない書体"
        cmd autofontsel
        op =
        op ;
        str "vela text demo: the face is {$face} (autofontsel finds it: {$face_found}, a face no font has: {$no_face})"
        cmd caption

; The name: typed characters come from the queue one at a time, Japanese ones whole from
; the input method, whose composition window is placed where the name is drawn.
        var name
        str ""
        op =
        op ;
        var started
        cmd gettime
        op =
        op ;
        cmd keyclear
        cmd imeon
        int 56
        int 214
        cmd imepos
typing: lab typed
        cmd gettime
        var started
        op -
        int 30000
        op <
        cmd ifgoto          ; leave after 30 seconds
        lab typed
        int 0x10D
        cmd key
        int 0
        op ==
        cmd ifgoto          ; leave when Enter is held
        var typed_char
        cmd inkey
        op =
        op ;
        lab no_char
        var typed_char
        int 0x20
        op >=
        cmd ifgoto          ; nothing typed (0), or a control character
        var name
        var typed_char
        cmd chr
        op +=
        op ;
        call draw_name
no_char:
        int 16
        cmd wait
        lab typing
        cmd goto

typed:  cmd imeoff
        var greeting
        str "{$name}さん、ようこそ！"
        op =
        op ;
        var name
        var greeting
        op =
        op ;
        call draw_name
        int 3000
        cmd wait
        var shown
        cmd spreset
        var page
        cmd killframe
        cmd end

; draw_name(): the name field cleared and the name drawn into it.
draw_name:
        var page
        int 56
        int 212
        int 256
        int 20
        int 0x101830
        cmd full
        var page
        int 56
        int 214
        int 16
        int 16
        int 0xFFFFFF
        int 0xFF0000
        var name
        cmd print
        cmd return
