// @ts-check
// The screen objects of the introduction example: the parts of the live demo
// that find mode can choose, each tied to the code that makes it. A layer is
// the code of one role for that part and may span several sections; it is
// looked up in the built layout, so the same object points at other lines
// (and other files) in each layout.
import { QUIZ_SITE_ADDRESS } from '../quiz-site.js';
import { locationKey } from './layout.js';

export const ROLE_LABELS = {
  html: { label: 'HTML', description: '화면에 보일 내용과 이미지 파일 위치를 적는 코드' },
  css: { label: 'CSS', description: '크기, 색, 배치와 움직임의 모양을 정하는 코드' },
  js: { label: 'JavaScript', description: '자동 전환, 버튼과 확대 화면을 움직이는 코드' },
};

export function roleLabel(role) {
  return ROLE_LABELS[role]?.label ?? role;
}

// Where a role's code sits in each layout, as layer kinds and sentences name it.
const PLACES = {
  single: { html: 'index.html의 HTML 부분', css: 'index.html의 <style> 안 CSS', js: 'index.html의 <script> 안 JavaScript' },
  split: { html: 'index.html', css: 'style.css', js: 'script.js' },
};

// The whole page and the slider name the file's part rather than the place.
const WHOLE_PART_KINDS = {
  single: { html: 'HTML · index.html의 내용', css: 'CSS · <style> 안의 코드', js: 'JavaScript · <script> 안의 코드' },
  split: { html: 'HTML · index.html의 역할', css: 'CSS · style.css의 역할', js: 'JavaScript · script.js의 역할' },
};

// A value given per layout as { single, split }, or one value for both.
function perLayout(value, layout) {
  return value !== null && typeof value === 'object' && 'single' in value ? value[layout] : value;
}

const both = (single, split) => ({ single, split });

// Layer sentences of the smaller parts say `{place}` where the layout's place
// of the role's code goes.
const OBJECT_TABLE = {
  page: {
    name: '소개 페이지 전체',
    description: both(
      'index.html 하나에 내용, 꾸미기와 움직임을 모아 만든 루미타 소개 전체 화면입니다.',
      'index.html, style.css, script.js가 역할을 나누어 만드는 루미타 소개 전체 화면입니다.',
    ),
    wholePart: true,
    layers: [
      {
        role: 'html',
        sections: ['setup', 'bodyStart', 'intro', 'closingContent', 'finish'],
        label: both('한 파일 속 소개 내용', '소개 내용과 두 파일 연결'),
        title: both('index.html 한 파일에 문서의 시작과 끝, 소개 내용을 적어요', 'index.html에 소개 내용을 적고 style.css와 script.js를 연결해요'),
        body: both(
          'index.html의 HTML 부분이 문서 정보, 제목과 소개 글, 링크를 차례로 적고 style과 script 태그로 꾸미기와 기능 코드를 감쌉니다.',
          'index.html이 문서 정보와 소개 내용을 적고, link 태그로 style.css를, script 태그로 script.js를 불러옵니다.',
        ),
        connection: both(
          '한 파일 안에서 HTML이 CSS와 JavaScript 코드의 자리를 정합니다.',
          'index.html이 세 파일을 하나의 화면으로 묶는 출발점입니다.',
        ),
      },
      {
        role: 'css',
        sections: ['page', 'heading', 'responsive'],
        label: both('index.html 속 전체 화면 꾸미기', 'style.css의 전체 화면 꾸미기'),
        title: both('<style> 안에서 전체 화면의 색과 너비를 정해요', 'style.css에서 전체 화면의 색과 너비를 정해요'),
        body: both(
          'index.html의 <style> 안 CSS가 배경색, 글꼴, 소개 영역의 너비와 작은 화면의 간격을 정합니다.',
          'style.css가 배경색, 글꼴, 소개 영역의 너비와 작은 화면의 간격을 정합니다.',
        ),
        connection: both(
          '같은 파일의 HTML class 이름을 선택자로 골라 꾸밉니다.',
          'index.html의 link 태그가 있어야 style.css의 규칙이 적용됩니다.',
        ),
      },
    ],
  },
  slider: {
    name: '자동 이미지 슬라이드',
    description: both(
      'index.html 안의 HTML, CSS, JavaScript가 함께 만드는 4초 자동 이미지 슬라이드입니다.',
      'index.html, style.css, script.js가 각자 역할을 맡아 만드는 4초 자동 이미지 슬라이드입니다.',
    ),
    wholePart: true,
    layers: [
      {
        role: 'html',
        sections: ['slider', 'modal'],
        label: both('한 파일 속 슬라이드 내용', 'index.html의 슬라이드 내용'),
        title: both('index.html에 이미지 네 장과 조작 버튼, 확대 화면을 놓아요', 'index.html에 이미지 네 장과 조작 버튼, 확대 화면을 놓아요'),
        body: both(
          'index.html의 HTML 부분이 images 폴더의 그림을 src로 가리키는 이미지 버튼과 조작 버튼, 숨겨 둔 확대 화면을 만듭니다.',
          'index.html이 images 폴더의 그림을 src로 가리키는 이미지 버튼과 조작 버튼, 숨겨 둔 확대 화면을 만듭니다.',
        ),
        connection: both(
          '아래 <script> 안 JavaScript가 이 요소들을 id와 class로 찾습니다.',
          'script.js가 이 요소들을 id와 class로 찾습니다.',
        ),
      },
      {
        role: 'css',
        sections: ['slider', 'sliderControls', 'modal', 'responsive'],
        label: both('index.html 속 슬라이드 꾸미기', 'style.css의 슬라이드 꾸미기'),
        title: both('<style> 안에서 이미지를 한 줄로 놓고 한 장만 보여요', 'style.css에서 이미지를 한 줄로 놓고 한 장만 보여요'),
        body: both(
          'index.html의 <style> 안 CSS가 이미지 줄, 조작 버튼과 확대 화면의 모양을 정하고 0.45초 이동 효과를 붙입니다.',
          'style.css가 이미지 줄, 조작 버튼과 확대 화면의 모양을 정하고 0.45초 이동 효과를 붙입니다.',
        ),
        connection: both(
          'JavaScript가 이미지 줄을 옮길 때 이 CSS가 움직임을 부드럽게 보여 줍니다.',
          'script.js가 이미지 줄을 옮길 때 style.css가 움직임을 부드럽게 보여 줍니다.',
        ),
      },
      {
        role: 'js',
        key: 'timer',
        sections: ['state', 'showSlide', 'timer'],
        label: both('index.html 속 4초 자동 전환', 'script.js의 4초 자동 전환'),
        title: both('<script> 안에서 4초마다 다음 이미지를 보여 줘요', 'script.js에서 4초마다 다음 이미지를 보여 줘요'),
        body: both(
          'index.html의 <script> 안 JavaScript가 현재 번호를 기억하고 4초마다 번호를 하나 늘려 이미지 줄을 옮깁니다.',
          'script.js가 현재 번호를 기억하고 4초마다 번호를 하나 늘려 이미지 줄을 옮깁니다.',
        ),
        connection: both('SLIDE_INTERVAL 값이 전환 간격을 정합니다.', 'script.js의 SLIDE_INTERVAL 값이 전환 간격을 정합니다.'),
      },
      {
        role: 'js',
        key: 'controls',
        sections: ['elements', 'modal', 'events'],
        label: both('index.html 속 조작과 확대', 'script.js의 조작과 확대'),
        title: both('<script> 안에서 버튼과 이미지 클릭을 연결해요', 'script.js에서 버튼과 이미지 클릭을 연결해요'),
        body: both(
          'index.html의 <script> 안 JavaScript가 조작 버튼과 이미지를 찾아 클릭에 이동, 일시정지와 확대 화면을 연결합니다.',
          'script.js가 조작 버튼과 이미지를 찾아 클릭에 이동, 일시정지와 확대 화면을 연결합니다.',
        ),
        connection: both(
          '버튼을 누를 때마다 타이머를 새로 시작해 다음 전환까지 다시 4초를 기다립니다.',
          'script.js의 클릭 연결이 index.html의 버튼을 움직이게 합니다.',
        ),
      },
    ],
  },
  intro: {
    name: '루미타 제목과 소개 글',
    description: '서비스 주소, 루미타 이름과 소개 문장을 화면에 보여 주는 부분입니다.',
    layers: [
      {
        role: 'html',
        sections: ['intro'],
        label: '제목과 소개 문장 내용',
        title: '{place}에서 주소, 제목과 소개 문장을 적어요',
        body: '{place}에서 머리글 안에 서비스 주소, 큰 제목과 소개 문장을 차례로 적습니다.',
        connection: '{place}에서 적은 글자가 그대로 화면에 나타납니다.',
      },
      {
        role: 'css',
        sections: ['heading'],
        label: '글자 크기와 간격 꾸미기',
        title: '{place}에서 제목의 크기와 간격을 정해요',
        body: '{place}에서 .intro-heading 규칙으로 큰 제목의 글자 크기, 설명의 색과 아래 간격을 정합니다.',
        connection: '{place}에서 고른 class 이름이 HTML 머리글의 class와 같아야 적용됩니다.',
      },
    ],
  },
  imagePopup: {
    name: '이미지 확대 버튼과 팝업',
    description: '슬라이드 이미지를 누르면 같은 이미지를 팝업으로 크게 보여 주는 기능입니다.',
    layers: [
      {
        role: 'html',
        sections: ['slider', 'modal'],
        label: '이미지 버튼과 숨겨진 팝업 내용',
        title: '{place}에서 이미지 버튼과 숨겨 둔 팝업을 만들어요',
        body: '{place}에서 이미지를 버튼 안에 넣고, hidden을 붙인 확대 팝업을 미리 적어 둡니다.',
        connection: '{place}에서 src에 적은 폴더와 파일 이름이 실제 이미지 파일과 같아야 그림이 보입니다.',
      },
      {
        role: 'css',
        sections: ['slider', 'modal'],
        label: '이미지와 팝업 꾸미기',
        title: '{place}에서 이미지 비율과 팝업 위치를 정해요',
        body: '{place}에서 이미지를 16:9로 잘라 보여 주고, 팝업을 화면 가운데 어두운 배경 위에 띄웁니다.',
        connection: '{place}에서 [hidden] 규칙이 팝업을 처음에는 숨겨 둡니다.',
      },
      {
        role: 'js',
        sections: ['elements', 'modal', 'events'],
        label: '이미지 클릭과 팝업 열기',
        title: '{place}에서 누른 이미지를 팝업에 크게 보여 줘요',
        body: '{place}에서 누른 슬라이드의 이미지 주소와 제목을 팝업에 넣고 hidden을 없앱니다.',
        connection: '{place}에서 연결한 클릭 덕분에 어느 슬라이드를 눌러도 같은 팝업이 열립니다.',
      },
    ],
  },
  sliderControls: {
    name: '이미지 슬라이드 조작 영역',
    description: '현재 이미지 번호와 이전, 일시정지, 다음 버튼을 모아 둔 부분입니다.',
    layers: [
      {
        role: 'html',
        sections: ['slider'],
        label: '현재 순서와 조작 버튼 내용',
        title: '{place}에서 현재 순서와 세 버튼을 적어요',
        body: '{place}에서 이전, 일시정지, 다음 버튼과 "1 / 4" 순서 글자를 한 영역에 놓습니다.',
        connection: '{place}에서 붙인 id로 JavaScript가 버튼과 순서 글자를 찾습니다.',
      },
      {
        role: 'css',
        sections: ['sliderControls', 'responsive'],
        label: '조작 버튼 크기와 배치',
        title: '{place}에서 조작 버튼을 가운데에 모아요',
        body: '{place}에서 버튼과 순서 글자를 가운데 한 줄로 놓고, 작은 화면에서는 간격을 줄입니다.',
        connection: '{place}에서 정한 크기 덕분에 버튼을 누르기 쉽습니다.',
      },
      {
        role: 'js',
        sections: ['elements', 'state', 'showSlide', 'timer', 'events'],
        label: '버튼 클릭과 슬라이드 조작',
        title: '{place}에서 버튼을 누르면 슬라이드를 옮기거나 멈춰요',
        body: '{place}에서 현재 번호를 기억하고, 버튼 클릭에 이동과 일시정지를 연결하고, 순서 글자를 바꿉니다.',
        connection: '{place}에서 버튼으로 옮길 때마다 4초 타이머를 새로 시작합니다.',
      },
    ],
  },
  sliderNavigation: {
    name: '이전·다음 이미지 버튼',
    description: '현재 이미지 번호를 앞이나 뒤로 바꾸고 이미지 줄을 이동시키는 버튼입니다.',
    layers: [
      {
        role: 'html',
        sections: ['slider'],
        label: '이전·다음 버튼 내용',
        title: '{place}에서 이전과 다음 버튼을 적어요',
        body: '{place}에서 id가 previous-slide와 next-slide인 버튼을 조작 영역의 양쪽에 놓습니다.',
        connection: '{place}에서 붙인 id로 JavaScript가 두 버튼을 찾습니다.',
      },
      {
        role: 'css',
        sections: ['sliderControls'],
        label: '이전·다음 버튼 꾸미기',
        title: '{place}에서 버튼의 크기와 테두리를 정해요',
        body: '{place}에서 조작 버튼의 최소 높이, 여백과 테두리를 정합니다.',
        connection: '{place}에서 정한 모양은 세 조작 버튼이 함께 씁니다.',
      },
      {
        role: 'js',
        sections: ['elements', 'showSlide', 'timer', 'events'],
        label: '앞뒤 이미지 번호 계산과 이동',
        title: '{place}에서 번호를 하나 빼거나 더해 이미지를 옮겨요',
        body: '{place}에서 현재 번호에서 1을 빼거나 더하고, 끝을 넘으면 반대쪽 끝으로 돌아가게 계산해 이미지 줄을 옮깁니다.',
        connection: '{place}에서 버튼을 누른 뒤 타이머를 새로 시작해 다음 자동 전환까지 다시 4초를 기다립니다.',
      },
    ],
  },
  sliderPause: {
    name: '자동 전환 재생·멈춤 버튼',
    description:
      '이 버튼을 누르면 JavaScript가 isPaused 값을 바꾸고 4초 자동 전환 타이머를 멈추거나 다시 시작합니다. 버튼 글자도 현재 동작에 맞춰 “일시정지” 또는 “계속 재생”으로 바뀝니다.',
    layers: [
      {
        role: 'html',
        sections: ['slider'],
        label: '재생·멈춤 버튼 내용',
        title: '{place}에서 일시정지 버튼을 적어요',
        body: '{place}에서 id가 toggle-slider인 버튼을 이전과 다음 버튼 사이에 놓습니다.',
        connection: '{place}에서 적은 버튼 글자를 JavaScript가 "계속 재생"으로 바꿉니다.',
      },
      {
        role: 'css',
        sections: ['sliderControls'],
        label: '재생·멈춤 버튼 꾸미기',
        title: '{place}에서 버튼의 크기와 테두리를 정해요',
        body: '{place}에서 조작 버튼의 최소 높이, 여백과 테두리를 정합니다.',
        connection: '{place}에서 정한 모양은 글자가 바뀌어도 그대로입니다.',
      },
      {
        role: 'js',
        sections: ['elements', 'state', 'timer', 'events'],
        label: '재생 상태와 4초 타이머 조작',
        title: '{place}에서 isPaused를 뒤집어 타이머를 멈추거나 켜요',
        body: '{place}에서 isPaused 값을 바꾸고 clearInterval로 타이머를 멈추거나 startSlider로 다시 시작합니다.',
        connection: '{place}에서 버튼 글자도 "일시정지"와 "계속 재생" 사이에서 바꿉니다.',
      },
    ],
  },
  link: {
    name: '루미타 웹사이트 바로가기',
    description: 'href에 적힌 외부 주소로 이동하는 하이퍼링크입니다. 이 이동에는 JavaScript가 필요하지 않습니다.',
    layers: [
      {
        role: 'html',
        sections: ['closingContent'],
        label: '외부 주소를 연결하는 하이퍼링크',
        title: '{place}에서 a 태그의 href에 루미타 주소를 적어요',
        body: `{place}에서 a 태그의 href에 ${QUIZ_SITE_ADDRESS}를 적고, target="_blank"로 새 탭에서 열리게 합니다.`,
        connection: '{place}의 링크는 JavaScript 없이 href만으로 이동합니다.',
      },
      {
        role: 'css',
        sections: ['link'],
        label: '하이퍼링크를 버튼처럼 꾸미기',
        title: '{place}에서 링크를 버튼처럼 보이게 해요',
        body: '{place}에서 .site-link에 테두리, 여백과 굵은 글자를 주고 밑줄을 없앱니다.',
        connection: '{place}의 이 규칙을 지워도 링크는 그대로 이동합니다. CSS는 모양만 바꿉니다.',
      },
    ],
  },
};

export const OBJECT_KEYS = Object.keys(OBJECT_TABLE);

function buildLayer(built, definition, wholePart) {
  const layout = built.layout;
  const found = definition.sections
    .map((id) => built.locations[locationKey(definition.role, id)])
    .filter(Boolean);
  const place = PLACES[layout][definition.role];
  const fill = (text) => perLayout(text, layout).replaceAll('{place}', place);
  const layer = {
    file: found[0]?.fileKey ?? built.order[0],
    role: definition.role,
    lines: found.flatMap((location) => location.lines),
    label: perLayout(definition.label, layout),
    kind: wholePart ? WHOLE_PART_KINDS[layout][definition.role] : `${roleLabel(definition.role)} · ${place}`,
    title: fill(definition.title),
    body: fill(definition.body),
    connection: fill(definition.connection),
  };
  if (definition.key) layer.key = definition.key;
  return layer;
}

// The object table for one built layout (layout.js), keyed by object key.
export function buildScreenObjects(built) {
  const objects = {};
  for (const [key, definition] of Object.entries(OBJECT_TABLE)) {
    objects[key] = {
      name: definition.name,
      description: perLayout(definition.description, built.layout),
      layers: definition.layers.map((layer) => buildLayer(built, layer, definition.wholePart)),
    };
  }
  return objects;
}
