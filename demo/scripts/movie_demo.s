; The opening: a movie that the build makes with the ffmpeg program from the demo's sky, its
; emblem and its music (movie\opening.mpg in the game folder: movies are read by path, not
; from the archives), shown over the title at its natural size, centred. A left click skips
; it; otherwise it ends by itself after four seconds. Then it is stopped, and the title is
; painted again. Start it as a task:
;       var movie_task
;       str "movie_demo"
;       cmd task
;       op =
;       op ;

        var mode            ; the registry's MV_Mode: 0 when the game's installer set none
        cmd moviemode
        op =
        op ;
        str "movie\\opening.mpg"
        int -1              ; x < 0: the movie's own size, centred
        int 0
        int 0
        int 0
        int 0               ; full volume
        cmd movieplay
        int -600            ; 6 dB down: the title's music may be playing beside it
        cmd movievol
playing:
        int 30
        cmd wait
        lab ended           ; moviestat turns from 1 to -1 when the movie has ended
        cmd moviestat
        int 1
        op ==
        cmd ifgoto
        lab playing         ; on while the left button is up; a click skips the rest
        int 2
        cmd mouse
        cmd ifgoto
ended:
        cmd moviestop       ; the movie is released and, 100 ms later, the screen repainted
        cmd end
