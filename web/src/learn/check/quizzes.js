// @ts-check
// The check quiz of every example: three questions on what the example does
// and how, each with three choices, the index of the right one and an
// explanation that names the idea in the pupil's words. In every set the
// third question asks which request to an AI is the clearest; the right one
// says exactly what to change.
import { QUIZ_SITE_ADDRESS } from '../quiz-site.js';

/**
 * One question: its choices and the index of the right one.
 * @typedef {{ prompt: string, choices: string[], correctIndex: number, explanation: string }} CheckQuestion
 */
/** One example's quiz. @typedef {{ title: string, description: string, questions: CheckQuestion[] }} CheckQuiz */

/** @type {Record<string, CheckQuiz>} */
export const CHECK_QUIZZES = {
  timetable: {
    title: '우리 반 시간표 점검',
    description: '화면의 표와 요일 버튼이 어떤 일을 하는지 확인해요.',
    questions: [
      {
        prompt: '요일과 교시가 서로 만나는 수업 정보를 한눈에 보여 주려면 어떤 모습이 알맞을까요?',
        choices: ['행과 열이 있는 표', '큰 이미지 한 장', '제목 한 줄'],
        correctIndex: 0,
        explanation:
          '요일은 가로 열, 교시는 세로 행으로 놓으면 수업을 찾기 쉽습니다. 이런 표를 HTML에서는 <table>이라고 부릅니다. 이름을 외우기보다 행과 열이 있는 정보에 쓰인다는 점을 알아두면 됩니다.',
      },
      {
        prompt: '요일 버튼을 누르면 어떤 일이 일어나도록 만들었을까요?',
        choices: [
          '인터넷에서 새 시간표를 받아와요.',
          '선택한 요일의 수업을 강조하고 요약을 바꿔요.',
          '브라우저에 시간표를 자동 저장해요.',
        ],
        correctIndex: 1,
        explanation:
          'JavaScript가 누른 요일을 확인해 그 요일의 칸을 강조하고, 아래 수업 요약도 같은 요일의 내용으로 바꿉니다.',
      },
      {
        prompt: 'AI에게 요일 버튼 기능을 고쳐 달라고 할 때 가장 분명한 요청은 무엇일까요?',
        choices: [
          '시간표를 더 멋지게 해 줘.',
          '인터넷 기능을 넣어 줘.',
          '요일 버튼을 누르면 선택한 열과 수업 요약을 함께 바꿔 줘.',
        ],
        correctIndex: 2,
        explanation:
          '누르는 대상과 바뀌어야 할 화면을 함께 말하면 AI가 필요한 코드를 찾기 쉽습니다. 버튼을 누르는 순간을 알아채는 기능은 click 이벤트라고 부릅니다.',
      },
    ],
  },

  picker: {
    title: '랜덤 번호 뽑기 점검',
    description: '번호가 겹치지 않게 뽑고 기록을 보여 주는 원리를 확인해요.',
    questions: [
      {
        prompt: '같은 번호가 두 번 나오지 않게 하려면 어떤 번호를 따로 관리해야 할까요?',
        choices: ['버튼의 글자 색', '아직 뽑지 않은 번호', '현재 인터넷 주소'],
        correctIndex: 1,
        explanation:
          '아직 뽑지 않은 번호 목록에서 하나를 고른 뒤 그 번호를 빼면 다시 나오지 않습니다. 여러 값을 순서대로 모은 이런 목록을 배열이라고 부릅니다.',
      },
      {
        prompt: '뽑힌 번호가 늘어나도 같은 모양의 기록을 계속 보여 주려면 어떻게 하면 좋을까요?',
        choices: ['HTML 파일 이름을 계속 바꿔요.', '매번 새 인터넷 창을 열어요.', '기록을 하나씩 읽어 같은 모양으로 표시해요.'],
        correctIndex: 2,
        explanation:
          '기록 목록을 하나씩 읽어 번호 칩을 만들면 개수가 달라져도 같은 방법을 쓸 수 있습니다. 같은 일을 여러 항목에 적용하는 것을 반복이라고 부릅니다.',
      },
      {
        prompt: 'AI에게 번호 뽑기 전 대기 기능을 부탁할 때 가장 분명한 요청은 무엇일까요?',
        choices: ['뽑기 버튼을 누르면 3, 2, 1을 보여 준 뒤 번호를 하나 뽑아 줘.', '번호 뽑기를 더 재미있게 해 줘.', '코드를 많이 넣어 줘.'],
        correctIndex: 0,
        explanation: '언제 시작하고 무엇을 어떤 순서로 보여 줄지 말하면 원하는 기능에 가까운 코드를 받을 수 있습니다.',
      },
    ],
  },

  oxquiz: {
    title: 'OX 퀴즈 점검',
    description: '답을 판단하고 여러 문제를 순서대로 보여 주는 원리를 확인해요.',
    questions: [
      {
        prompt: 'O 또는 X를 골랐을 때 점수를 올리려면 무엇을 먼저 확인해야 할까요?',
        choices: ['화면의 가로 길이', '이미지 파일의 크기', '고른 답과 정답이 같은지'],
        correctIndex: 2,
        explanation:
          '고른 답과 정답이 같으면 점수를 올리고, 다르면 해설만 보여 줍니다. 이렇게 상황에 따라 다른 일을 고르는 코드를 조건문이라고 부릅니다.',
      },
      {
        prompt: '문제가 많아져도 문장, 정답, 해설이 서로 섞이지 않게 관리하려면 어떻게 하면 좋을까요?',
        choices: [
          '한 문제의 문장·정답·해설을 한 묶음으로 만들고 차례대로 모아요.',
          '모든 문장을 파일 이름으로 만들어요.',
          '정답을 글자 색으로만 구분해요.',
        ],
        correctIndex: 0,
        explanation:
          '문제별 정보를 한 묶음으로 만든 뒤 순서대로 모으면 추가와 수정이 쉽습니다. JavaScript에서는 객체를 담은 배열로 만들 수 있습니다.',
      },
      {
        prompt: 'AI에게 문제를 더 넣어 달라고 할 때 가장 분명한 요청은 무엇일까요?',
        choices: ['퀴즈를 더 좋게 해 줘.', '현재 세 문제 뒤에 정답과 해설이 있는 OX 문제 두 개를 더 추가해 줘.', 'JavaScript를 어렵게 만들어 줘.'],
        correctIndex: 1,
        explanation:
          '어디에 몇 개를 추가하고 각 문제에 어떤 정보가 필요한지 말하면 AI가 기존 구조를 유지하며 고치기 쉽습니다.',
      },
    ],
  },

  lumita: {
    title: '루미타 소개 점검',
    description: '이미지 파일, 링크, 자동 슬라이드의 역할을 확인해요.',
    questions: [
      {
        prompt: `글이나 이미지를 눌렀을 때 ${QUIZ_SITE_ADDRESS}으로 이동하게 하려면 무엇을 정해야 할까요?`,
        choices: ['누를 부분과 이동할 웹 주소', '글자 색과 그림자', '퀴즈 점수'],
        correctIndex: 0,
        explanation:
          '누를 부분을 HTML의 <a>로 감싸고 이동할 주소를 href에 적으면 됩니다. 이렇게 만든 링크는 JavaScript가 없어도 작동합니다.',
      },
      {
        prompt: 'images 폴더의 그림이 화면에 보이지 않을 때 먼저 확인할 것은 무엇일까요?',
        choices: ['점수가 저장되었는지', '키보드 방향키가 눌렸는지', '코드에 적은 폴더 위치와 실제 파일 이름이 같은지'],
        correctIndex: 2,
        explanation:
          '이미지 코드에는 실제 폴더 위치와 파일 이름을 한 글자도 틀리지 않게 적어야 합니다. 그림을 가져올 위치를 적는 이 자리를 src라고 부릅니다.',
      },
      {
        prompt: 'AI에게 이미지가 더 빨리 넘어가게 해 달라고 할 때 가장 분명한 요청은 무엇일까요?',
        choices: ['이미지를 더 좋게 해 줘.', '자동 이미지 전환 시간을 4초에서 2초로 바꿔 줘.', 'HTML을 새로 만들어 줘.'],
        correctIndex: 1,
        explanation:
          '바꿀 기능과 지금 값, 원하는 값을 함께 말하면 AI가 고칠 곳을 정확히 찾습니다. 정해진 시간마다 다음 이미지를 보여 주는 일은 JavaScript 타이머가 맡습니다.',
      },
    ],
  },

  todo: {
    title: '오늘 할 일 보드 점검',
    description: '할 일을 추가하고 다시 열어도 남기는 원리를 확인해요.',
    questions: [
      {
        prompt: '웹페이지를 다시 열었을 때도 할 일이 남아 있다면 어디에 저장한 것일까요?',
        choices: ['모든 친구의 컴퓨터', '지금 이 웹 주소를 연 브라우저의 저장 공간', '자동으로 GitHub'],
        correctIndex: 1,
        explanation:
          '할 일은 로그인한 서버가 아니라 지금 이 웹 주소를 연 브라우저 안에 저장됩니다. 이 저장 공간을 localStorage라고 부르며, 다른 컴퓨터나 기기로 옮겨 가지는 않습니다.',
      },
      {
        prompt: '할 일이 세 개라면 각 줄에 체크 상자와 삭제 버튼을 어떻게 만들면 좋을까요?',
        choices: ['할 일을 하나씩 읽어 같은 모양의 줄을 세 번 만들어요.', 'API 키를 세 개 받아요.', '이미지를 세 번 압축해요.'],
        correctIndex: 0,
        explanation:
          'JavaScript가 할 일 목록을 하나씩 읽어 같은 모양의 줄을 만듭니다. 여러 할 일을 모은 목록을 배열, 항목마다 같은 일을 되풀이하는 것을 반복이라고 부릅니다.',
      },
      {
        prompt: 'AI에게 키보드로도 할 일을 추가하게 해 달라고 할 때 가장 분명한 요청은 무엇일까요?',
        choices: ['입력을 편하게 해 줘.', '버튼을 예쁘게 해 줘.', '입력 칸에서 Enter를 눌러도 추가 버튼을 누른 것처럼 할 일을 넣어 줘.'],
        correctIndex: 2,
        explanation:
          '누를 키와 그때 일어날 결과를 함께 말하면 AI가 고칠 곳을 정확히 압니다. 입력 칸과 추가 버튼을 HTML form으로 묶으면 Enter를 눌러도 같은 추가 기능이 실행됩니다.',
      },
    ],
  },

  weather: {
    title: '서울 날씨 확인 점검',
    description: '인터넷에서 날씨를 받고 실패 상황을 알려 주는 원리를 확인해요.',
    questions: [
      {
        prompt: '날씨 확인 버튼을 눌렀을 때 최신 기온을 보여 주려면 먼저 무엇을 해야 할까요?',
        choices: ['HTML 파일 이름을 바꿔요.', '이미지 폴더를 비워요.', '정해진 날씨 서비스 주소에 정보를 요청해요.'],
        correctIndex: 2,
        explanation:
          'JavaScript가 날씨 API의 주소로 요청을 보내고, 돌아온 답을 화면에 넣습니다. 브라우저에서 이런 요청을 보내는 도구를 fetch()라고 부릅니다.',
      },
      {
        prompt: '날씨 서비스가 보낸 온도, 날씨 상태, 시각을 코드에서 구분하려면 어떤 형태가 편할까요?',
        choices: ['모든 값을 큰 이미지로 만든 형태', '각 값에 이름을 붙여 한 묶음으로 받은 형태', '버튼 색만 적은 형태'],
        correctIndex: 1,
        explanation:
          '온도처럼 값마다 이름이 붙어 있으면 필요한 값을 골라 쓰기 쉽습니다. API에서 자주 쓰는 이런 데이터 형식을 JSON이라고 부릅니다.',
      },
      {
        prompt: 'AI에게 날씨를 받지 못한 상황을 고쳐 달라고 할 때 가장 분명한 요청은 무엇일까요?',
        choices: ['인터넷 요청에 실패하면 빈 화면 대신 다시 시도하라는 안내를 보여 줘.', '오류를 없애 줘.', '날씨를 더 멋지게 해 줘.'],
        correctIndex: 0,
        explanation:
          '어떤 상황에서 무엇을 보여 줄지 말하면 AI가 고칠 곳을 정확히 찾습니다. 인터넷 연결이나 서비스 사정으로 요청은 실패할 수 있으니, 실패 안내도 기능의 한 부분입니다.',
      },
    ],
  },

  bounce: {
    title: '바운스볼 점검',
    description: '공의 움직임, 발판 판정, 단계 진행 원리를 확인해요.',
    questions: [
      {
        prompt: '공이 가만히 있지 않고 계속 튀어 보이려면 어떤 일이 반복되어야 할까요?',
        choices: ['페이지 제목을 계속 바꿔요.', '공의 다음 위치를 계산하고 화면에 다시 보여 줘요.', '이미지 파일 이름을 계속 바꿔요.'],
        correctIndex: 1,
        explanation:
          '공의 위치와 속도를 계산하고 화면에 다시 그리는 일을 계속 되풀이하면 움직임이 됩니다. requestAnimationFrame은 화면이 새로 그려지는 때에 맞춰 이 일을 반복해 줍니다.',
      },
      {
        prompt: '1단계와 2단계는 게임 규칙이 같지만 발판 위치가 다릅니다. 무엇을 단계마다 다르게 준비해야 할까요?',
        choices: ['HTML 파일 확장자', '브라우저의 인터넷 주소', '공의 시작 위치, 발판, 목표 위치'],
        correctIndex: 2,
        explanation:
          '단계마다 시작 위치, 발판, 목표를 데이터로 따로 적어 두면 하나의 규칙으로 여러 단계를 실행할 수 있습니다. 새 단계를 만들 때도 규칙은 그대로 두고 데이터만 더하면 됩니다.',
      },
      {
        prompt: 'AI에게 3단계를 추가해 달라고 할 때 가장 분명한 요청은 무엇일까요?',
        choices: ['기존 점프 규칙은 유지하고 새 시작 위치, 발판, 목표가 있는 3단계를 추가해 줘.', '게임을 더 길게 해 줘.', 'JavaScript를 더 많이 써 줘.'],
        correctIndex: 0,
        explanation:
          '그대로 둘 것과 새로 더할 것을 함께 말하면 AI가 잘 되던 규칙을 망가뜨리지 않습니다. 공이 발판에 닿았는지, 떨어졌는지, 목표에 도착했는지는 공과 발판의 위치를 비교해 판단합니다.',
      },
    ],
  },
};
