// Averages a 5 x 5 grid of samples blur_size texels wide on a 512 x 512
// texture; no blur at a size of 0 or less.
in vec4 v_colour;
in vec2 v_uv;
in vec2 v_position;

uniform float blur_size;

void main()
{
    vec4 c;
    if (blur_size > 0.0) {
        c = vec4(0.0);
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) {
                vec2 offset = vec2(-blur_size + blur_size * 0.5 * float(i), -blur_size + blur_size * 0.5 * float(j));
                c += texture(zk_BaseTexture, v_uv + offset / 512.0) / 25.0;
            }
    } else {
        c = texture(zk_BaseTexture, v_uv);
    }
    zk_FragColour = c * v_colour;
}
